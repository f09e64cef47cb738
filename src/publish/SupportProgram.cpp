/*
 * Runs a support program with no arguments besides its own path, in the given folder, and polls it
 * until it exits or Cancel ends it. runAndWait returns false only when the program could not be
 * started; any exit status, and a cancelled run, return true.
 */
#include "publish/SupportProgram.h"

#include "platform/Progress.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace vmk::publish {

bool SpawnedProgramStarter::runAndWait(const std::filesystem::path &program,
                                       const std::filesystem::path &folder, Progress &progress)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // The working folder is set by the child before it runs the program (glibc 2.29 and on).
    const bool changed = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
    std::string path = program.string();
    char *argv[] = {path.data(), nullptr};
    pid_t child = 0;
    // A chdir action that could not be added counts as not started.
    const bool started =
        changed && posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        // A waitpid error other than EINTR also ends the wait.
        if (ended == child || (ended < 0 && errno != EINTR))
            return true;
        if (progress.cancelled()) {
            // Asked to end first; one that does not within a second is ended.
            kill(child, SIGTERM);
            // Twenty polls of 50 ms give about a second before SIGKILL; the blocking waitpid then
            // collects the ended child.
            for (int waited = 0; waited < 20; ++waited) {
                if (waitpid(child, &status, WNOHANG) != 0)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace vmk::publish
