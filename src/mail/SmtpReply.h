#pragma once

// Server replies cut out of the byte stream: one reply may span several lines ("250-..." lines
// followed by a "250 ..." line) and arrive in several pieces.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

struct SmtpReply
{
    int code = 0; // the number of the last line
    std::string text; // every line with its line end, as received
    std::vector<std::string> lines; // every line without the number, separator and line end

    int replyClass() const { return code / 100; }
};

class SmtpReplyReader
{
public:
    // A reply longer than this, or a line that does not start with a three-digit number, is not
    // a reply.
    static constexpr std::size_t kLongestReply = 64 * 1024;

    void append(std::string_view bytes) { m_buffer.append(bytes); }
    void clear() { m_buffer.clear(); }
    bool empty() const { return m_buffer.empty(); }
    std::size_t size() const { return m_buffer.size(); }

    enum class Result { Incomplete, Complete, Malformed };
    // Takes the next complete reply out of the buffer. Malformed: the offending text is in
    // reply.text.
    Result next(SmtpReply &reply);

private:
    std::string m_buffer;
};

} // namespace vmk
