#pragma once

// "Using Current Photo" and "Using Original Photo": the current photo edited in the user's own
// picture program (the "External Editor" setting) while the wait window shows; a stored edit is
// shown at once in the list, the thumbnails and the preview.

class QWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class ProgramRunner;
class SettingsStore;
class UserPrompt;

// runner: how the program is run and waited for; null for the wait window.
void InstallExternalEditCommands(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                 SettingsStore &settings, UserPrompt &prompt,
                                 ProgramRunner *runner = nullptr);

} // namespace vmk
