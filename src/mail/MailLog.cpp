/*
 * Keeps the e-mail log. open recreates the file and its folder, and line appends one line and
 * flushes it at once.
 */
#include "mail/MailLog.h"

#include <system_error>

namespace vmk {

bool MailLog::open(const std::filesystem::path &path)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    m_out.open(path, std::ios::binary | std::ios::trunc);
    return m_out.is_open();
}

void MailLog::line(std::string_view text)
{
    if (!m_out.is_open())
        return;
    m_out << text << '\n';
    m_out.flush();
}

} // namespace vmk
