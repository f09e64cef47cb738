/*
 * Wraps BlockFile's operations on kSoundClipSlot and turns a store failure into a warning through
 * UserPrompt or into the error string. ReadClip strips the 4-byte count prefix of the stored form,
 * and ExtractClip builds on it.
 */
#include "sound/SoundClip.h"

#include "platform/UserPrompt.h"
#include "sound/WaveWriter.h"
#include "store/BlockFile.h"

namespace vmk {

bool HasClip(const DirectoryInfo &photo)
{
    return photo.slot(kSoundClipSlot) != 0;
}

bool RefuseSecondClip(const DirectoryInfo &photo, UserPrompt &prompt)
{
    // A photo without a clip needs no message and is not refused.
    if (!HasClip(photo))
        return false;
    prompt.tell("Sound file already exist, delete existing file before importing new");
    return true;
}

bool ImportClip(BlockFile &file, DirectoryInfo &photo, const std::filesystem::path &source,
                UserPrompt &prompt)
{
    if (RefuseSecondClip(photo, prompt))
        return false;
    // The source goes to the store by path; its bytes are neither read nor checked here.
    if (file.VMK_PutFile(kSoundClipSlot, source.string(), photo))
        return true;
    prompt.tell(file.lastError(), PromptIcon::Warning);
    return false;
}

bool DeleteClip(BlockFile &file, DirectoryInfo &photo, UserPrompt &prompt)
{
    if (file.VMK_DeleteFile(kSoundClipSlot, photo))
        return true;
    prompt.tell(file.lastError(), PromptIcon::Warning);
    return false;
}

bool ReadClip(BlockFile &file, DirectoryInfo &photo, std::vector<std::uint8_t> &bytes,
              std::string &error)
{
    bytes.clear();
    // Whatever VMK_GetFile returns is treated as the stored form, prefix included.
    if (!file.VMK_GetFile(kSoundClipSlot, bytes, photo)) {
        error = file.lastError();
        return false;
    }
    // The stored form starts with its 32-bit byte count.
    if (!bytes.empty())
        bytes.erase(bytes.begin(), bytes.begin() + 4);
    return true;
}

bool ExtractClip(BlockFile &file, DirectoryInfo &photo, const std::filesystem::path &path,
                 std::string &error)
{
    std::vector<std::uint8_t> bytes;
    // Nothing is written when the read fails, because && stops at the first false.
    return ReadClip(file, photo, bytes, error) && WritePrivateFile(path, bytes, error);
}

} // namespace vmk
