#pragma once

// "&Options": the program's options in a page tree over the open catalogue. The start-up page
// edits the user's settings; the others the catalogue's options, and their changes show at once
// in the views through the hooks.

#include <functional>

#include <QFont>

class QWidget;

namespace vmk {

class Catalogue;
class PageTreeDialog;
class SettingsStore;
class UserPrompt;

struct OptionsHooks
{
    // The preview pane shows its photo again (its options or caption font changed).
    std::function<void()> previewChanged;
    // The photo list's body font, and the list taking up a stored one.
    std::function<QFont()> listFont;
    std::function<void()> listFontChanged;
    // Pages of subsystems the shell does not link ("E-Mail"), added after "Fonts".
    std::function<void(PageTreeDialog &sheet, Catalogue &catalogue)> morePages;
};

// Builds the sheet, runs it modally; each page has stored its values when it returns.
void ShowOptions(QWidget *owner, Catalogue &catalogue, SettingsStore &settings, UserPrompt &prompt,
                 OptionsHooks hooks);

} // namespace vmk
