#include "shell/CommandLine.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vmk {
namespace {

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = Trimmed(arguments[i]);
        const std::string lower = AsciiLower(argument);
        if (lower == "/t" || lower == "--trace") {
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

} // namespace vmk
