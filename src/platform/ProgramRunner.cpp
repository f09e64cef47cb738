#include "platform/ProgramRunner.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vmk {

ProgramRunResult SpawnProgramRunner::RunExternalProgram(const std::string & /*displayName*/,
                                                        const std::filesystem::path &program,
                                                        const std::vector<std::string> &arguments,
                                                        std::string &error)
{
    // posix_spawn reports a program that exists but cannot be run only through the child's
    // exit, so what cannot be run is refused here first.
    if (program.empty() || !program.is_absolute() || ::access(program.c_str(), X_OK) != 0
        || std::filesystem::is_directory(program)) {
        error = program.empty() ? "no program given" : program.string() + ": not a program";
        return ProgramRunResult::NotStarted;
    }
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    const int started =
        ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        error = program.string() + ": " + std::strerror(started);
        return ProgramRunResult::NotStarted;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return ProgramRunResult::Ended;
}

} // namespace vmk
