/*
 * Opens a new mail message through the xdg-email program, with a subject, a body and attached
 * files. The program is looked up along PATH by FindOnPath. compose spawns it with the list from
 * Arguments and polls for its end for up to m_wait. A program still running after that is taken as
 * having the message, and its end is collected in the background.
 */
#include "platform/MailClientLauncher.h"

#include <cstdlib>
#include <string_view>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the mail program gets this process's environment.
extern char **environ;

namespace vmk {
namespace {

constexpr const char *kProgram = "xdg-email";

std::filesystem::path FindOnPath(std::string_view program)
{
    const char *path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        // With no colon left, find gives npos and min turns it into the text's length, so the last
        // folder is the rest: "/usr/bin:/bin" yields "/usr/bin", then "/bin".
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string_view folder = rest.substr(0, colon);
        rest.remove_prefix(std::min(colon + 1, rest.size()));
        if (folder.empty())
            continue; // the current folder is never searched
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        // The first executable match in PATH order wins.
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace

bool XdgEmailLauncher::available() const
{
    return !FindOnPath(kProgram).empty();
}

std::vector<std::string>
XdgEmailLauncher::Arguments(const std::string &subject, const std::string &body,
                            const std::vector<std::filesystem::path> &files)
{
    // Each value is an argument of its own and no shell is involved, so spaces or quotes in the
    // subject need no escaping. Each file gets its own "--attach".
    std::vector<std::string> out = {"--subject", subject, "--body", body};
    for (const std::filesystem::path &file : files) {
        out.push_back("--attach");
        out.push_back(file.string());
    }
    return out;
}

bool XdgEmailLauncher::compose(const std::string &subject, const std::string &body,
                               const std::vector<std::filesystem::path> &files)
{
    const std::filesystem::path program = FindOnPath(kProgram);
    if (program.empty())
        return false;
    std::vector<std::string> arguments = Arguments(subject, body, files);
    // argv's pointers point into arguments, which must outlive the posix_spawn call.
    arguments.insert(arguments.begin(), program.string());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + m_wait;
    for (;;) {
        int status = 0;
        // WNOHANG polls every 20 ms without blocking. Only a normal exit with code 0 counts as
        // success; an end by a signal or a nonzero code gives false.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running: the mail program has the message. Its end is collected on a thread of
    // its own so that it leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace vmk
