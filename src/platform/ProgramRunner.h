#pragma once

// Starting another program on a file and waiting for it to end: the external picture editor and
// sound recorder. The program runs from its path with an argument list (no shell, no quoting), so
// nothing in a file name can change what runs.

#include <filesystem>
#include <string>
#include <vector>

namespace vmk {

// What RunExternalProgram reports: the user stopped waiting, the program ended, or it could not
// be started.
enum class ProgramRunResult {
    Cancelled = 1,
    Ended = 2,
    NotStarted = 3,
};

class ProgramRunner
{
public:
    virtual ~ProgramRunner() = default;
    // Starts program with arguments and waits for its end. displayName names the program to the
    // user while they wait ("external editor"). error holds the reason when it was not started.
    virtual ProgramRunResult RunExternalProgram(const std::string &displayName,
                                                const std::filesystem::path &program,
                                                const std::vector<std::string> &arguments,
                                                std::string &error) = 0;
};

// The program to run for a setting: an absolute path to an executable file, or a bare name
// found on PATH. Empty, with the reason in error, for anything else (a relative path with a
// folder in it, a folder, a file that cannot be run).
std::filesystem::path FindProgram(const std::filesystem::path &program, std::string &error);

// Runs the program as a child process and waits for it without a window: the command line's
// form, which cannot be cancelled.
class SpawnProgramRunner final : public ProgramRunner
{
public:
    ProgramRunResult RunExternalProgram(const std::string &displayName,
                                        const std::filesystem::path &program,
                                        const std::vector<std::string> &arguments,
                                        std::string &error) override;
};

} // namespace vmk
