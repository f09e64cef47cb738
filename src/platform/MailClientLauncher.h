#pragma once

// The hand-over of files to the desktop's mail program, which builds and sends the message
// itself. On Linux and BSD it is xdg-email, run as an argument list without a shell.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vmk {

class MailClientLauncher
{
public:
    virtual ~MailClientLauncher() = default;
    // Whether there is a mail program to hand over to.
    virtual bool available() const = 0;
    // Opens a new message with the files attached. False when the mail program could not be
    // started or refused (it exited with a failure before the wait was over); a program still
    // running at the end of the wait has the message.
    virtual bool compose(const std::string &subject, const std::string &body,
                         const std::vector<std::filesystem::path> &files) = 0;
};

// xdg-email found on PATH.
class XdgEmailLauncher final : public MailClientLauncher
{
public:
    explicit XdgEmailLauncher(std::chrono::milliseconds wait = std::chrono::seconds(5))
        : m_wait(wait)
    { }

    bool available() const override;
    bool compose(const std::string &subject, const std::string &body,
                 const std::vector<std::filesystem::path> &files) override;

    // The arguments after the program name.
    static std::vector<std::string> Arguments(const std::string &subject, const std::string &body,
                                              const std::vector<std::filesystem::path> &files);

private:
    std::chrono::milliseconds m_wait;
};

} // namespace vmk
