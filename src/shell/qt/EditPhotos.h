#pragma once

// "Edit Current Photo" and "Edit Original Photo": the selected photos, one after another, in the
// editor library beside the program; each photo the user saved is shown anew in the list, the
// thumbnails and the preview.

class QWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class UserPrompt;

void EditPhotosInEditor(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                        UserPrompt &prompt, bool useOriginal);

} // namespace vmk
