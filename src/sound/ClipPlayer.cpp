/*
 * Plays one photo's clip at a time through a SoundOutput. The clip is extracted into a single
 * playback file, its WAVE structure is checked, and it is decoded. Every failure is reported
 * through the UserPrompt as an "Open Error" and gives an empty path. The slide show uses two
 * steps: ExtractOnly writes the file and returns its path, and PlayExtracted later plays that
 * file. m_playing decides whether StopClip stops the output and deletes the file.
 * MakePrivateTempFile makes the unique playback file.
 */
#include "sound/ClipPlayer.h"

#include "platform/Files.h"
#include "platform/UserPrompt.h"
#include "sound/SoundClip.h"
#include "sound/WaveReader.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace vmk {

std::filesystem::path MakePrivateTempFile(const std::filesystem::path &folder,
                                          const std::string &prefix, std::string &error)
{
    // The 4 passed to mkstemps is the length of ".wav", which stays as it is while the six X's are
    // replaced in place.
    std::string pattern = (folder / (prefix + "XXXXXX.wav")).string();
    // mkstemps creates the file with mode 0600 and fails rather than reuse a name.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
        error = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
        return {};
    }
    ::close(fd);
    return pattern;
}

ClipPlayer::ClipPlayer(SoundOutput &output, UserPrompt &prompt, std::filesystem::path playbackFile)
    : m_output(output)
    , m_prompt(prompt)
    , m_playbackFile(std::move(playbackFile))
{ }

ClipPlayer::~ClipPlayer()
{
    StopClip();
    std::error_code ignored;
    // The file is removed even when nothing plays, since ExtractOnly leaves it behind.
    std::filesystem::remove(m_playbackFile, ignored);
}

std::string ClipPlayer::openError(const std::string &text)
{
    // The reason alone ("no sound output device") does not say what failed.
    m_prompt.tell("The sound clip cannot be played:\n" + text, PromptIcon::Warning, "Open Error");
    return {};
}

std::string ClipPlayer::PlayClip(BlockFile &file, DirectoryInfo &photo, PlayMode mode)
{
    // ExtractOnly never sets m_playing. So when PlayExtracted follows, this StopClip does not
    // delete the file it is about to play.
    StopClip();
    std::string error;
    // PlayExtracted skips extraction and relies on the file that an earlier ExtractOnly wrote.
    if (mode != PlayMode::PlayExtracted && !ExtractClip(file, photo, m_playbackFile, error))
        return openError(error);
    if (mode == PlayMode::ExtractOnly)
        return m_playbackFile.string();
    // Clips are stored unchecked: the structure is read before libsndfile sees the bytes.
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(m_playbackFile, 0xFFFFFFFFu, bytes) != ReadFileResult::Ok)
        return openError("cannot read " + m_playbackFile.string());
    const WaveParse parse = ParseWave(bytes);
    if (parse.error != kWaveOk)
        return openError(parse.problem);
    DecodedSound sound;
    // A decoding failure and an output failure both reach openError through error.
    if (!DecodeWave(bytes, sound, error) || !m_output.start(sound, error))
        return openError(error);
    m_playing = true;
    return m_playbackFile.string();
}

void ClipPlayer::StopClip()
{
    if (!m_playing)
        return;
    // The flag is cleared first, so a failed stop is not tried again. After a failure, the file is
    // kept and a "Close Error" is told.
    m_playing = false;
    std::string error;
    if (!m_output.stop(error)) {
        m_prompt.tell(error, PromptIcon::Warning, "Close Error");
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(m_playbackFile, ignored);
}

} // namespace vmk
