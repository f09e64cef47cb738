/*
 * Turns the program's argument list into a CommandLine value, then decides whether the program
 * prints a text and ends instead of starting. ParseCommandLine trims each argument and lowercases
 * a copy for matching, so switches match in any case while the catalogue path keeps its own case.
 * TextInsteadOfStart reads only the help and version flags of that result.
 */
#include "shell/CommandLine.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vmk {
namespace {

// Strips spaces, tabs, CRs and LFs from both ends, so " /t\n" becomes "/t". An empty or all-blank
// argument gives an empty string.
std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

constexpr std::string_view kUsage =
    "Usage: Albumeer [CATALOGUE] [/t] [/s [x]]\n"
    "The Vellumark photo catalogue.\n"
    "\n"
    "  CATALOGUE           the catalogue (.vmk) to open; without one, the last used\n"
    "                      catalogue when \"Start up with last used database\" is set\n"
    "  /t, --trace         trace the scanner's messages\n"
    "  /s, --slideshow     start with a slide show of the catalogue\n"
    "  /s x, /sx, --slideshow=close\n"
    "                      ... and end the program when that slide show ends\n"
    "  -h, --help          show this help and end\n"
    "  --version           show the version and end\n";

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = Trimmed(arguments[i]);
        const std::string lower = AsciiLower(argument);
        if (lower == "--help" || lower == "-h") {
            line.help = true;
        } else if (lower == "--version") {
            line.version = true;
        } else if (lower == "/t" || lower == "--trace") {
            line.scannerTrace = true;
        } else if (lower == "/s" || lower == "--slideshow") {
            line.slideShow = true;
            // "/s x": the close-when-done mark may follow as its own argument.
            if (i + 1 < arguments.size() && AsciiLower(Trimmed(arguments[i + 1])) == "x") {
                line.closeAfterSlideShow = true;
                ++i;
            }
        } else if (lower == "/sx" || lower == "--slideshow=close") {
            line.slideShow = true;
            line.closeAfterSlideShow = true;
        } else if (!argument.empty() && line.databasePath.empty()) {
            line.databasePath = argument;
        }
    }
    return line;
}

std::optional<std::string> TextInsteadOfStart(const CommandLine &line, std::string_view version)
{
    // Help is tested first, so "--help --version" prints only the usage.
    if (line.help)
        return std::string(kUsage);
    if (line.version)
        return "Albumeer " + std::string(version) + "\n";
    return std::nullopt;
}

} // namespace vmk
