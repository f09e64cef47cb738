#include "shell/TitleText.h"

namespace vmk {

std::string AbbreviatedPath(const std::string &path)
{
    if (path.size() <= kTitlePathLength)
        return path;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return path;
    const std::string name = path.substr(slash + 1);
    const std::string folder = path.substr(0, slash + 1); // ends with "/"
    // Room left for the folder beside the name and the "...": a long name leaves none, never
    // less than none.
    const std::size_t used = name.size() + 5;
    std::string kept;
    if (used < kTitlePathLength) {
        kept = folder.substr(0, kTitlePathLength - used);
        const auto lastSlash = kept.find_last_of('/');
        kept = lastSlash == std::string::npos ? std::string() : kept.substr(0, lastSlash + 1);
    }
    return kept + ".../" + name;
}

std::string MainWindowTitle(const std::string &path, bool readOnly)
{
    if (path.empty())
        return "VMK";
    std::string title = "VMK - " + AbbreviatedPath(path);
    if (readOnly)
        title += " (Read Only)";
    return title;
}

} // namespace vmk
