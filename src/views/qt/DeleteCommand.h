#pragma once

// The "Delete" command on the selected photos, from the Edit menu, the Delete key of the list
// and the grid, and the photo context menu: one question, then each record goes. The views drop
// the photos before their records are freed; when the current photo goes, a neighbour takes its
// place, and the photo with the focus is left selected.

#include <cstddef>

namespace vmk {

class CommandHost;
class PhotoBrowser;
class UserPrompt;

// Deletes the browser's selected photos from its catalogue after asking through prompt.
// Returns the number deleted.
std::size_t DeleteSelectedPhotos(PhotoBrowser &browser, UserPrompt &prompt);

// Registers the command with the main window; the status bar's count follows.
void InstallDeleteCommand(CommandHost &host, PhotoBrowser &browser, UserPrompt &prompt);

} // namespace vmk
