#pragma once

// The e-mail log: a plain text file, emptied when a send begins, one line per event. It never
// holds a password or an AUTH exchange's payload (the session leaves them out).

#include <filesystem>
#include <fstream>
#include <string_view>

namespace vmk {

inline constexpr std::string_view kMailLogFileName = "VMK e-mail log.txt";

class MailLog
{
public:
    // Creates the file anew (and its folder); false when it cannot be written.
    bool open(const std::filesystem::path &path);
    bool isOpen() const { return m_out.is_open(); }
    void line(std::string_view text);

private:
    std::ofstream m_out;
};

} // namespace vmk
