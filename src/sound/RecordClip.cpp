/*
 * Runs one round of recording or editing a photo's clip. It reads the stored clip and turns a
 * compressed one into the plain format. It writes the result to a private temporary copy and runs
 * the recorder on that copy. It then stores what the recorder saved with a 4-byte count prefix,
 * recompressing it when it came in compressed. A RemovedAtEnd guard deletes the copy on every exit
 * once it exists, and each failure is reported through the prompt before Failed is returned.
 */
#include "sound/RecordClip.h"

#include "platform/Files.h"
#include "platform/UserPrompt.h"
#include "sound/ClipPlayer.h"
#include "sound/SoundClip.h"
#include "sound/SoundConvert.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"
#include "store/BlockFile.h"
#include "store/StoreFormat.h"

#include <system_error>

namespace vmk {
namespace {

// Removes the recorder's copy however the round ends.
class RemovedAtEnd
{
public:
    explicit RemovedAtEnd(std::filesystem::path path)
        : m_path(std::move(path))
    { }
    // Uses the error_code overload, so a failed removal never throws out of the destructor and
    // never reaches the caller.
    ~RemovedAtEnd()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    // Not copyable, so exactly one object removes the path.
    RemovedAtEnd(const RemovedAtEnd &) = delete;
    RemovedAtEnd &operator=(const RemovedAtEnd &) = delete;

private:
    std::filesystem::path m_path;
};

// True only for an MPEG Layer-3 or GSM 6.10 clip that this build can also write back. A clip in
// any other format, or one this build cannot re-encode, counts as not compressed and goes to the
// recorder as stored.
bool Compressed(const WaveFormat &format, const SoundFormats &formats)
{
    return (format.formatTag == kWaveFormatMpegLayer3 && formats.mpegLayer3)
        || (format.formatTag == kWaveFormatGsm610 && formats.gsm610);
}

// The saved copy compressed again, MPEG Layer-3 first; the copy itself when neither works.
std::vector<std::uint8_t> Recompressed(std::vector<std::uint8_t> saved, const SoundFormats &formats)
{
    // Tries the formats in this order and skips one that is absent. A conversion's error text is
    // dropped and the next format is tried.
    for (const auto *format : {&formats.mpegLayer3, &formats.gsm610}) {
        std::vector<std::uint8_t> out;
        std::string error;
        if (*format && ConvertWave(saved, **format, out, error))
            return out;
    }
    return saved;
}

} // namespace

RecordOutcome RecordOrEditClip(BlockFile &file, DirectoryInfo &photo, SoundRecorder &recorder,
                               UserPrompt &prompt, const std::filesystem::path &folder)
{
    SoundFormats formats;
    // The plain format is needed both for a new recording and for decompressing an existing clip.
    if (!FindSoundFormats(formats) || !formats.plain)
        return RecordOutcome::Failed;
    std::string error;
    const std::filesystem::path copy = MakePrivateTempFile(folder, "VMK_REC", error);
    if (copy.empty()) {
        prompt.tell(error, PromptIcon::Warning);
        return RecordOutcome::Failed;
    }
    // Declared right after the copy exists, so every return below deletes it.
    const RemovedAtEnd removed(copy);

    // The recorder gets the clip in the plain format when it is stored compressed.
    std::vector<std::uint8_t> handedOver;
    bool compressed = false;
    if (HasClip(photo)) {
        std::vector<std::uint8_t> clip;
        if (!ReadClip(file, photo, clip, error)) {
            prompt.tell(error, PromptIcon::Warning);
            return RecordOutcome::Failed;
        }
        WaveInfo info;
        if (ReadWaveInfo(info, clip, prompt) != kWaveOk) {
            prompt.tell(std::string(kClipNotWave), PromptIcon::Warning, "VMK");
            return RecordOutcome::Failed;
        }
        // When decompressing fails, the clip goes over as stored and compressed stays false, so
        // the result is later stored without recompression.
        compressed = Compressed(info.format, formats)
            && ConvertWave(clip, *formats.plain, handedOver, error);
        if (!compressed)
            handedOver = std::move(clip);
    } else {
        handedOver = EmptyWave(*formats.plain);
    }
    if (!WritePrivateFile(copy, handedOver, error)) {
        prompt.tell(error, PromptIcon::Warning);
        return RecordOutcome::Failed;
    }

    if (!recorder.record(copy, error)) {
        prompt.tell(std::string(kRecorderNotStarted) + (error.empty() ? "" : "\n" + error),
                    PromptIcon::Warning);
        return RecordOutcome::Failed;
    }
    // A cancelled round stores nothing, even if the recorder wrote to the copy.
    if (recorder.cancelled())
        return RecordOutcome::Unchanged;
    std::vector<std::uint8_t> saved;
    // Four bytes are kept free for the count prefix added below, so the stored form still fits a
    // 32-bit size.
    if (ReadWholeFile(copy, kLargestClip - 4, saved) != ReadFileResult::Ok) {
        prompt.tell("The recorded sound cannot be read from " + copy.string(), PromptIcon::Warning);
        return RecordOutcome::Failed;
    }
    // When the copy is byte-identical to what was handed over, the user saved nothing new and the
    // store is left untouched.
    if (saved == handedOver)
        return RecordOutcome::Unchanged;

    // Only a clip that came in compressed is recompressed; a new recording or a plain clip is
    // stored as the recorder saved it.
    const std::vector<std::uint8_t> clip =
        compressed ? Recompressed(std::move(saved), formats) : std::move(saved);
    // The stored form is the clip's byte count in 4 bytes followed by the clip, which is the
    // layout ReadClip strips again.
    std::vector<std::uint8_t> stored(4);
    store::PutU32(stored.data(), static_cast<std::uint32_t>(clip.size()));
    stored.insert(stored.end(), clip.begin(), clip.end());
    if (!file.VMK_PutFile(kSoundClipSlot, stored, photo, 0)) {
        prompt.tell(file.lastError(), PromptIcon::Warning);
        return RecordOutcome::Failed;
    }
    return RecordOutcome::Stored;
}

} // namespace vmk
