#pragma once

// "New Database" and "Database Properties...": the file dialog, the wizard on a catalogue of its
// own over the new file, and the page tree over the open catalogue.

#include "shell/NewDatabaseFile.h"
#include "shell/qt/ColumnsPage.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vmk {

class Catalogue;
class SettingsStore;
class UserPrompt;

inline constexpr std::string_view kNewDatabaseUnopenable =
    "Unexplained error trying to open new database";

// The steps of "New Database" up to the open: the file dialog creates the file, the wizard (when
// its box stays checked) shapes it on a catalogue of its own, which is closed again. Gives the
// path to open, or nothing when the user cancelled or the new file could not be opened (the
// file is then removed).
std::optional<std::string> CreateNewDatabase(QWidget *owner, SettingsStore &settings,
                                             UserPrompt &prompt, const std::string &directory);

// The wizard's part alone, on a created file: false when it was cancelled or the file could not
// be opened, in which case the file is gone.
bool RunNewDatabaseWizard(QWidget *owner, const CreatedFile &file, SettingsStore &settings,
                          UserPrompt &prompt);

// "Database Properties..." on the open catalogue: the Columns page first. Column changes pass the
// hooks; previewChanged redraws the preview when its resizing changed.
void ShowDatabaseProperties(QWidget *owner, Catalogue &catalogue, UserPrompt &prompt,
                            ColumnsPage::Hooks columnHooks, std::function<void()> previewChanged);

} // namespace vmk
