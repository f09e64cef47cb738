#pragma once

// A photo's sound clip: the bytes of a WAVE file kept unchanged in stored-file slot 5. Import,
// deletion and extraction; the clip's content is never checked here (readers check it).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vmk {

class BlockFile;
class DirectoryInfo;
class UserPrompt;

inline constexpr int kSoundClipSlot = 5;
// A stored file's byte count is 32 bits.
inline constexpr std::uint64_t kLargestClip = 0xFFFFFFFFu;

bool HasClip(const DirectoryInfo &photo);

// A photo has one clip: when it has one, tells the user to delete it first and returns true.
bool RefuseSecondClip(const DirectoryInfo &photo, UserPrompt &prompt);

// Stores the file at source as the photo's clip, byte for byte. A photo that has a clip keeps it
// and the user is told to delete it first; a store failure shows the database's error.
bool ImportClip(BlockFile &file, DirectoryInfo &photo, const std::filesystem::path &source,
                UserPrompt &prompt);

// Removes the photo's clip (nothing to do when it has none); a failure shows the database's error.
bool DeleteClip(BlockFile &file, DirectoryInfo &photo, UserPrompt &prompt);

// The clip's bytes (empty for a photo without clip); false with the database's error otherwise.
bool ReadClip(BlockFile &file, DirectoryInfo &photo, std::vector<std::uint8_t> &bytes,
              std::string &error);

// Writes the clip to a private file at path (cut to the clip when it exists).
bool ExtractClip(BlockFile &file, DirectoryInfo &photo, const std::filesystem::path &path,
                 std::string &error);

} // namespace vmk
