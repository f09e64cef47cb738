#pragma once

// The sound clips that lie beside picture files: "beach.wav" (in any mix of case) beside
// "beach.jpg". Each folder is read once, however many pictures it holds.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace vmk {

class SoundClipIndex
{
public:
    // Reads the folders of the given pictures.
    explicit SoundClipIndex(std::span<const std::filesystem::path> pictures);

    // The clip for a picture: its name up to the last "." followed by ".wav", without regard to
    // case. When several files match, the one named exactly so is taken, else the first by name.
    std::optional<std::filesystem::path> clipFor(const std::filesystem::path &picture) const;

private:
    // Folder + "/" + lower-case file name, to the clip's path.
    std::map<std::string, std::filesystem::path> m_clips;
};

} // namespace vmk
