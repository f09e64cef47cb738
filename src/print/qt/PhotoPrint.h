#pragma once

// The catalogue's photo prints: the pages of a PhotoPrintDocument printed with the photos'
// stored pictures, read and decoded a page ahead.

#include "print/qt/PhotoPrintDocument.h"

#include <string>

namespace vmk {

class BlockFile;
class Progress;

// Prints every page as the job "VMK Photos"; the pages printed, or -1 with the reason in error.
int PrintPhotos(QPrinter &printer, const PhotoPrintDocument &document, BlockFile &file,
                Progress &progress, std::string &error);

} // namespace vmk
