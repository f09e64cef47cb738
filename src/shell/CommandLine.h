#pragma once

// The catalogue program's command line, read as separate arguments. Only a whole argument is a
// switch, so a catalogue path such as "/home/ann/s/Trips.vmk" is never taken for one:
//   "/t", "/T", "--trace"          scanner trace
//   "/s", "/S", "--slideshow"      start with a slide show
//   "/sx", "/SX", "/s x", "--slideshow=close"
//                                  ... and end the program when that slide show ends
//   "--help", "-h"                 print the usage and end at once
//   "--version"                    print the version and end at once
// Any other argument is the catalogue path (the first one counts).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

struct CommandLine
{
    std::string databasePath;
    bool scannerTrace = false;
    bool slideShow = false;
    bool closeAfterSlideShow = false;
    bool help = false;
    bool version = false;

    bool operator==(const CommandLine &) const = default;
};

// arguments excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

// What the program prints on standard output instead of starting (before any window, splash or
// single-instance probe): the usage for --help, else "Albumeer " and version for --version;
// nothing when the command line starts the program.
std::optional<std::string> TextInsteadOfStart(const CommandLine &line, std::string_view version);

} // namespace vmk
