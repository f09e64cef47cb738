/*
 * Resolves a program setting to an executable path and runs it as a child process, waiting until
 * it exits. FindProgram accepts an absolute path to a runnable regular file, or a bare name
 * searched for in the absolute folders of PATH. RunExternalProgram calls it first, then builds an
 * argument vector whose first word is the resolved path, starts the child with posix_spawn and the
 * current environment, and blocks in waitpid. The child's exit status is never examined, so any
 * program that starts reports Ended, whatever it returns.
 */
#include "platform/ProgramRunner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed unchanged to the child by posix_spawn.
extern char **environ;

namespace vmk {
namespace {

// A path counts as a program only when it is a regular file this process may execute; folders,
// missing paths and filesystem errors all give false.
bool IsProgramFile(const std::filesystem::path &path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::filesystem::path FindProgram(const std::filesystem::path &program, std::string &error)
{
    if (program.empty()) {
        error = "no program given";
        return {};
    }
    if (program.is_absolute()) {
        if (IsProgramFile(program))
            return program;
        error = program.string() + ": not a program that can be run";
        return {};
    }
    if (program.has_parent_path()) {
        error = program.string() + ": give the program's full path";
        return {};
    }
    const char *path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    // Walks PATH one colon-separated folder at a time, and the first match wins. For example,
    // "/usr/bin::bin:/bin" yields "/usr/bin", "", "bin" and "/bin"; the empty and relative entries
    // are skipped.
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // When no colon is left, the rest is the last folder and the loop ends after it.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/')
            continue; // the current folder is never searched
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (IsProgramFile(candidate))
            return candidate;
    }
    error = program.string() + ": no such program on the search path";
    return {};
}

ProgramRunResult SpawnProgramRunner::RunExternalProgram(const std::string & /*displayName*/,
                                                        const std::filesystem::path &program,
                                                        const std::vector<std::string> &arguments,
                                                        std::string &error)
{
    // posix_spawn reports a program that exists but cannot be run only through the child's
    // exit, so what cannot be run is refused here first.
    const std::filesystem::path found = FindProgram(program, error);
    if (found.empty())
        return ProgramRunResult::NotStarted;
    // words owns the strings, and argv points into their buffers, so words must stay alive and
    // unchanged until posix_spawn returns.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(found.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    // posix_spawn needs the vector to end with a null pointer.
    argv.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn returns an error number instead of setting errno, which is why strerror takes
    // started below.
    const int started =
        ::posix_spawn(&child, found.c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        error = found.string() + ": " + std::strerror(started);
        return ProgramRunResult::NotStarted;
    }
    int status = 0;
    // Retries when a signal interrupts the wait, so the call returns only after the child has
    // ended or the wait fails for another reason.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return ProgramRunResult::Ended;
}

} // namespace vmk
