#pragma once

// The commands "Record/edit sound file", "Play sound file", "Stop playing sound file", "Import
// sound file" and "Delete sound file" on the current photo. After a change the photo's list entry
// is drawn again, so its sound mark follows, and so do the states of the sound commands.

#include <functional>
#include <string>

class QWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class SettingsStore;
class SoundOutput;
class SoundRecorder;
class UserPrompt;

// The file to import, or empty when the user cancelled.
using ClipFileChooser = std::function<std::string(QWidget *parent)>;

// The open-file dialog "Select sound file to import": an existing ".wav" file (in any case), or
// any file.
std::string ChooseClipFile(QWidget *parent);

// The player lives as long as parent; it plays on output, or on the sound device when that is
// null. Without a playback file (none can be made in the temporary folder) Play and Stop stay
// greyed. "Record/Edit" runs recorder; when that is null, the program the settings name as the
// "External Sound Recorder" (through the wait window), else the built-in sound recorder.
void InstallClipCommands(CommandHost &host, QWidget *parent, PhotoBrowser &browser,
                         UserPrompt &prompt, ClipFileChooser choose = ChooseClipFile,
                         SoundOutput *output = nullptr, SoundRecorder *recorder = nullptr,
                         SettingsStore *settings = nullptr);

} // namespace vmk
