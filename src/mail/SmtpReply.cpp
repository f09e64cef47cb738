/*
 * Cuts SMTP replies from the front of a growing buffer. next consumes a reply only once its last
 * line has arrived, so a partly received reply stays buffered and is parsed again from its first
 * line on the next call.
 */
#include "mail/SmtpReply.h"

namespace vmk {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

SmtpReplyReader::Result SmtpReplyReader::next(SmtpReply &reply)
{
    reply = SmtpReply{};
    std::size_t start = 0;
    while (true) {
        const std::size_t end = m_buffer.find('\n', start);
        // Without a full line the buffer is kept, unless it already exceeds 64 KiB. In that case
        // its first 64 KiB are reported as malformed and all of it is dropped.
        if (end == std::string::npos) {
            if (m_buffer.size() > kLongestReply) {
                reply.text = m_buffer.substr(0, kLongestReply);
                m_buffer.clear();
                return Result::Malformed;
            }
            return Result::Incomplete;
        }
        std::string_view line(m_buffer.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A line is numbered when it is exactly three digits, or three digits followed by a blank
        // (the last line) or a hyphen (more lines follow). For example, "250-a" then "250 b" give
        // lines a and b with code 250.
        const bool numbered = line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1])
            && IsDigit(line[2]) && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        if (!numbered || end + 1 > kLongestReply) {
            reply.text = m_buffer.substr(0, end + 1);
            m_buffer.erase(0, end + 1);
            return Result::Malformed;
        }
        reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        reply.lines.emplace_back(line.size() > 4 ? line.substr(4) : std::string_view{});
        start = end + 1;
        if (line.size() == 3 || line[3] == ' ') {
            reply.text = m_buffer.substr(0, start);
            m_buffer.erase(0, start);
            return Result::Complete;
        }
    }
}

} // namespace vmk
