#pragma once

// The import's second step, "Photo defaults": the photo information dialog in mode 1 for one
// file (its picture, its base name as the name, the date import would give it) or in mode 2 for
// several (a name prefix; a date left empty lets each photo keep its own); and the add step of a
// picture without a file in mode 3.

#include "acquire/qt/ImportCommand.h"

#include <functional>

class QWidget;

namespace vmk {

class Catalogue;
class CatalogueSession;

// Fills defaults from the dialog; false when it was cancelled.
bool AskImportDefaults(QWidget *owner, Catalogue &catalogue, ImportDefaults &defaults);

// The step as the import command's hook, on the catalogue the session has open when it runs.
std::function<bool(ImportDefaults &)> ImportDefaultsStep(QWidget *owner, CatalogueSession &session);

// The add step of a picture without a file: mode 3 over the picture, the proposed name and
// values; returns the dialog's answer (Save and Exit, Save and Next or Cancel).
int AskCapturedDefaults(QWidget *owner, Catalogue &catalogue, ImportDefaults &defaults);

// That step as the hook, on the catalogue the session has open when it runs.
std::function<int(ImportDefaults &)> CapturedDefaultsStep(QWidget *owner,
                                                          CatalogueSession &session);

} // namespace vmk
