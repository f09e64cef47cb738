#pragma once

// The catalogue program's command line, read as separate arguments. Only a whole argument is a
// switch, so a catalogue path such as "/home/ann/s/Trips.vmk" is never taken for one:
//   "/t", "/T", "--trace"          scanner trace
//   "/s", "/S", "--slideshow"      start with a slide show
//   "/sx", "/SX", "/s x", "--slideshow=close"
//                                  ... and end the program when that slide show ends
// Any other argument is the catalogue path (the first one counts).

#include <string>
#include <vector>

namespace vmk {

struct CommandLine
{
    std::string databasePath;
    bool scannerTrace = false;
    bool slideShow = false;
    bool closeAfterSlideShow = false;

    bool operator==(const CommandLine &) const = default;
};

// arguments excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

} // namespace vmk
