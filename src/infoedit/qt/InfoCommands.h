#pragma once

// The commands of photo information editing: "Edit Photo Information" (also the double click
// of the photo list and the grid) and the Edit menu's "Edit " + column entries.

#include <functional>

class QWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class UserPrompt;

inline constexpr const char *kNoPictureSelected = "Picture must be selected before operation";

// One selected row: the information dialog on it, again on the next or the previous row after
// "Save and Next" or "Save and Previous" (which select that row, make it current and scroll to
// it); several rows: the multi-photo dialog, in the progress window above 2,000 photos. Returns
// the number of photos written.
std::size_t EditPhotoInformation(QWidget *window, PhotoBrowser &browser, UserPrompt &prompt);

// The "Edit Selection Dialog" of the selection column at position.
void EditSelectionColumn(QWidget *window, PhotoBrowser &browser, UserPrompt &prompt, int position);

// Registers the commands with the main window (window owns the dialogs).
void InstallInfoEditCommands(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                             UserPrompt &prompt);

} // namespace vmk
