#pragma once

// An ISO 9660 image of a folder, with Joliet and Rock Ridge names so that long and non-ASCII
// names survive, made by "xorriso -as mkisofs" or genisoimage, whichever is installed.

#include <filesystem>
#include <string>
#include <vector>

namespace vmk {
class Progress;
}

namespace vmk::publish {

struct IsoTool
{
    std::filesystem::path program; // empty when neither is installed
    std::vector<std::string> leading; // "-as mkisofs" for xorriso
};

// The first of xorriso and genisoimage found on PATH; reason says why there is none.
IsoTool FindIsoTool(std::string &reason);

// The whole argument list for an image of folder with the volume name.
std::vector<std::string> IsoArguments(const IsoTool &tool, const std::filesystem::path &folder,
                                      const std::filesystem::path &image,
                                      const std::string &volume);

// A volume name from a catalogue's name: up to 32 upper-case letters, digits and "_".
std::string IsoVolumeName(std::string_view name);

// Runs the tool, waiting while asking Cancel every 50 ms (Cancel ends it). False with the
// reason (the tool's last lines of output) in error; a failed or cancelled image is removed.
bool MakeIsoImage(const IsoTool &tool, const std::filesystem::path &folder,
                  const std::filesystem::path &image, const std::string &volume, Progress &progress,
                  std::string &error);

} // namespace vmk::publish
