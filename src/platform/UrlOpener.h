#pragma once

// Opening a page or file in the desktop's own program for it (a web page in the browser). The
// windows pass the desktop's form; tests record what would have opened.

#include <filesystem>

namespace vmk {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open it.
    virtual bool openFile(const std::filesystem::path &file) = 0;
};

} // namespace vmk
