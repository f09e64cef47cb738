#pragma once

// Recording a photo's clip, or editing the one it has, with a sound recorder working on a private
// copy: a compressed clip is handed over in the plain format and stored compressed again (MPEG
// Layer-3 preferred to GSM 6.10), a new recording is stored as it was saved. The copy is removed
// on every path, and a copy the recorder left unchanged stores nothing.

#include <filesystem>
#include <string>
#include <string_view>

namespace vmk {

class BlockFile;
class DirectoryInfo;
class UserPrompt;

// The user's setting (section "Vellumark") naming a sound recorder program to run instead of the
// built-in one; empty by default.
inline constexpr std::string_view kExternalSoundRecorderSetting = "External Sound Recorder";

// The program that records into and edits a WAVE file.
class SoundRecorder
{
public:
    virtual ~SoundRecorder() = default;
    // Lets the user record into or edit the file at path and returns when they are done (having
    // saved or not); false with the reason in error when the recorder could not be started.
    virtual bool record(const std::filesystem::path &path, std::string &error) = 0;
    // Whether the user stopped waiting for the recorder in the last record(): whatever it
    // writes then is not stored.
    virtual bool cancelled() const { return false; }
};

enum class RecordOutcome {
    Stored, // the changed clip is the photo's clip now
    Unchanged, // the recorder saved nothing; the photo keeps what it had
    Failed, // the user was told why; the photo keeps what it had
};

inline constexpr std::string_view kClipNotWave =
    "The file cannot be loaded as a wave file (wio error)";
inline constexpr std::string_view kRecorderNotStarted = "Unable to start-up external editor";

// The copy is made in folder (the temporary folder) under a new private name "VMK_REC...wav".
RecordOutcome RecordOrEditClip(BlockFile &file, DirectoryInfo &photo, SoundRecorder &recorder,
                               UserPrompt &prompt, const std::filesystem::path &folder);

} // namespace vmk
