/*
 * Validates names taken from data and joins them under a folder. CheckDataName rejects anything
 * that could reach another folder, a drive or a stream. JoinDataName checks a single name;
 * JoinDataRelativePath checks each part between separators. Both build the path from the name's
 * UTF-8 bytes. A refusal carries a message that quotes the name with its control characters
 * replaced.
 */
#include "platform/SafePath.h"

#include "platform/Text.h"

namespace vmk {
namespace {

// The name as it can be shown in a message: control characters become "?".
std::string Printable(std::string_view name)
{
    std::string shown(name);
    for (char &c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    // Text that is still not valid UTF-8 is passed through DecodeStoredText before it is shown.
    return IsValidUtf8(shown) ? shown : DecodeStoredText(shown);
}

DataPath Refuse(std::string_view name, const std::string &reason)
{
    return {{},
            "The name \"" + Printable(name) + "\" cannot be used as a file name: " + reason + "."};
}

} // namespace

std::string CheckDataName(std::string_view name)
{
    if (name.empty())
        return "is empty";
    if (name == "." || name == "..")
        return "names a folder";
    // Single bytes are checked before UTF-8 validity, so a name holding a slash reports the
    // separator even if it is also malformed.
    for (const char c : name) {
        if (c == '/' || c == '\\')
            return "contains a path separator";
        if (c == ':')
            return "contains a colon";
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "contains a control character";
    }
    if (!IsValidUtf8(name))
        return "is not valid text";
    return {};
}

DataPath JoinDataName(const std::filesystem::path &folder, std::string_view name)
{
    const std::string reason = CheckDataName(name);
    if (!reason.empty())
        return Refuse(name, "it " + reason);
    // u8path keeps non-ASCII names intact whatever the locale of the process.
    return {folder / std::filesystem::path(std::u8string(name.begin(), name.end())), {}};
}

DataPath JoinDataRelativePath(const std::filesystem::path &folder, std::string_view relative)
{
    if (relative.empty())
        return Refuse(relative, "it is empty");
    std::filesystem::path result = folder;
    std::size_t start = 0;
    // The test uses <= so that a trailing separator produces one last empty part, which
    // CheckDataName refuses. "a/" gives part "" at start 2, and "a//b" fails on its empty middle
    // part. "img/logo.png" becomes folder/img/logo.png.
    while (start <= relative.size()) {
        const std::size_t end = relative.find_first_of("/\\", start);
        const std::string_view part =
            relative.substr(start, end == std::string_view::npos ? end : end - start);
        const std::string reason = CheckDataName(part);
        if (!reason.empty())
            return Refuse(relative, "the part \"" + Printable(part) + "\" " + reason);
        result /= std::filesystem::path(std::u8string(part.begin(), part.end()));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return {result, {}};
}

} // namespace vmk
