#pragma once

// One picture read from a started scan: every frame up to the last, whatever its kind (grey,
// colour, the three frames of a three-pass scanner; 1, 8 or 16 bits; lines padded at their end;
// a height known only at the end), put into a 24-bit picture. The device's sizes are checked
// before anything is allocated; a colour picture of 8 bits without padding is read straight into
// the picture.

#include <string>

namespace vmk {

class CIDImage;
class Progress;
class ScanBackend;

// More consecutive empty reads than this end the scan: a device that sends nothing.
inline constexpr int kScanEmptyReadLimit = 1000;

// Reads the frames after backend.start() succeeded; starts the next frame itself. Returns
// kScanGood with the picture, kScanCancelled when progress asked to stop (the backend is told),
// or the failing status with the reason in error. picture is left empty on any failure.
int ReadScannedPicture(ScanBackend &backend, Progress &progress, CIDImage &picture,
                       std::string &error);

} // namespace vmk
