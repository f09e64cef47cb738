/*
 * Builds an ISO image of a folder by running an external mastering tool. FindIsoTool picks the
 * program and its leading arguments, and IsoVolumeName derives the label. MakeIsoImage assembles
 * the command line through IsoArguments, spawns the tool with its output sent to a log beside the
 * image, then polls it until it exits. On failure the log's tail becomes the error message; the
 * log, and an image that failed, are removed.
 */
#include "publish/IsoImage.h"

#include "platform/ProgramRunner.h"
#include "platform/Progress.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The current environment, passed unchanged to the spawned tool.
extern char **environ;

namespace vmk::publish {
namespace {

// The last lines of the tool's output, for the message.
std::string Tail(const std::filesystem::path &log)
{
    // A missing log reads as empty text; trailing line ends are dropped first so the 600
    // characters kept are output rather than blank lines, and longer text gets a "..." prefix.
    std::ifstream in(log, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    constexpr std::size_t kLast = 600;
    return text.size() > kLast ? "..." + text.substr(text.size() - kLast) : text;
}

} // namespace

IsoTool FindIsoTool(std::string &reason)
{
    std::string error;
    // xorriso is tried first; FindProgram's own error is not used, and reason is set only when
    // both are missing.
    if (std::filesystem::path found = FindProgram("xorriso", error); !found.empty())
        return {std::move(found), {"-as", "mkisofs"}};
    if (std::filesystem::path found = FindProgram("genisoimage", error); !found.empty())
        return {std::move(found), {}};
    reason = "Making an ISO image needs xorriso or genisoimage, and neither is installed.";
    return {};
}

std::vector<std::string> IsoArguments(const IsoTool &tool, const std::filesystem::path &folder,
                                      const std::filesystem::path &image, const std::string &volume)
{
    // The program path doubles as argv[0]; for xorriso the list runs path, -as, mkisofs, then
    // -quiet -J -joliet-long -R -V volume -o image folder.
    std::vector<std::string> arguments{tool.program.string()};
    arguments.insert(arguments.end(), tool.leading.begin(), tool.leading.end());
    const std::vector<std::string> rest{"-quiet", "-J", "-joliet-long", "-R",           "-V",
                                        volume,   "-o", image.string(), folder.string()};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

std::string IsoVolumeName(std::string_view name)
{
    std::string volume;
    for (const char c : name) {
        if (volume.size() == 32)
            break;
        // Example: "My photos 2" gives "MY_PHOTOS_2"; each byte of a non-ASCII character becomes
        // its own "_", and an empty name gives "PHOTOS".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            volume += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        else
            volume += '_';
    }
    return volume.empty() ? "PHOTOS" : volume;
}

bool MakeIsoImage(const IsoTool &tool, const std::filesystem::path &folder,
                  const std::filesystem::path &image, const std::string &volume, Progress &progress,
                  std::string &error)
{
    if (tool.program.empty()) {
        error = "Making an ISO image needs xorriso or genisoimage, and neither is installed.";
        return false;
    }
    std::filesystem::path log = image;
    log += ".log";
    std::vector<std::string> arguments = IsoArguments(tool, folder, image, volume);
    // argv points into the strings of arguments, which must stay alive until posix_spawn returns.
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout is the log, created or truncated, and stderr is duplicated onto it so
    // both streams land in one file; stdin is /dev/null so the tool cannot wait for input.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int started =
        ::posix_spawn(&child, tool.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::error_code ignored;
    // posix_spawn returns the error number rather than setting errno, hence strerror(started).
    if (started != 0) {
        error = tool.program.string() + ": " + std::strerror(started);
        std::filesystem::remove(log, ignored);
        return false;
    }
    progress.report("Making the ISO image " + image.filename().string());
    int status = 0;
    bool cancelled = false;
    for (;;) {
        // WNOHANG polls without blocking so Cancel can be checked between polls; EINTR just
        // retries.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            break;
        // SIGTERM is sent once; the loop keeps polling until the tool actually exits.
        if (!cancelled && progress.cancelled()) {
            cancelled = true;
            ::kill(child, SIGTERM);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A cancelled run counts as failed even when the tool exited with 0.
    const bool ok = !cancelled && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        error = cancelled ? std::string("The ISO image was not made: cancelled.")
                          : "The ISO image was not made:\n" + Tail(log);
        std::filesystem::remove(image, ignored);
    }
    std::filesystem::remove(log, ignored);
    return ok;
}

} // namespace vmk::publish
