#pragma once

// Playing a photo's clip: one clip at a time, from a private playback file that is written for
// it and removed again by Stop and at the end. The sound itself goes to a SoundOutput: the
// program's plays on the sound device, tests use one that plays nowhere.

#include "sound/WaveDecoder.h"

#include <filesystem>
#include <string>

namespace vmk {

class BlockFile;
class DirectoryInfo;
class UserPrompt;

// Where decoded sound is played.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Starts playing (not waited for); false with the device's reason in error.
    virtual bool start(const DecodedSound &sound, std::string &error) = 0;
    // Stops; false with the device's reason in error.
    virtual bool stop(std::string &error) = 0;
};

enum class PlayMode {
    ExtractAndPlay = 0,
    ExtractOnly = 1, // returns the playback file for another player (the slide show)
    PlayExtracted = 2,
};

// A private (0600) file "<folder>/<prefix>XXXXXX.wav" that did not exist before; empty with the
// reason in error when none can be made.
std::filesystem::path MakePrivateTempFile(const std::filesystem::path &folder,
                                          const std::string &prefix, std::string &error);

class ClipPlayer
{
public:
    // playbackFile is the file clips are extracted to; it is removed by StopClip and with the
    // player.
    ClipPlayer(SoundOutput &output, UserPrompt &prompt, std::filesystem::path playbackFile);
    ~ClipPlayer();
    ClipPlayer(const ClipPlayer &) = delete;
    ClipPlayer &operator=(const ClipPlayer &) = delete;

    // Stops what plays, then extracts and/or plays the photo's clip. The playback file's path, or
    // empty after an "Open Error".
    std::string PlayClip(BlockFile &file, DirectoryInfo &photo, PlayMode mode);
    // Stops and removes the playback file; nothing at all when nothing plays.
    void StopClip();

    bool playing() const { return m_playing; }
    const std::filesystem::path &playbackFile() const { return m_playbackFile; }

private:
    std::string openError(const std::string &text);

    SoundOutput &m_output;
    UserPrompt &m_prompt;
    std::filesystem::path m_playbackFile;
    bool m_playing = false;
};

} // namespace vmk
