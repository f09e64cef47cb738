/*
 * Helpers for the mail tests: a fixed clock reading, writing files, paths and photos under the
 * test data folder, and running shell commands, Python included, to capture their output.
 */
#include "MailTestSupport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace vmk::test {

MailClockReading FixedReading()
{
    MailClockReading reading;
    reading.local = MailTime{2026, 12, 13, 1, 2, 3, 0};
    // UTC is the local time one hour earlier, which matches the CET zone name.
    reading.utc = MailTime{2026, 12, 13, 0, 2, 3, 0};
    reading.millisecond = 4;
    reading.zoneName = "CET";
    return reading;
}

void WriteFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Throws so a test never goes on with a file that was not fully written.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path MailData(const std::string &name)
{
    return std::filesystem::path(VMK_TEST_DATA_DIR) / "mail" / name;
}

MailPhoto TestPhoto(const std::string &name, int width, int height)
{
    const std::string bytes = ReadFileText(MailData(name + ".jpg"));
    return MailPhoto{name, width, height, MailBytes(bytes.begin(), bytes.end())};
}

std::string RunCommand(const std::string &command)
{
    // Standard error is joined in with 2>&1, so a failing command's messages end up in the
    // returned text.
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    ::pclose(pipe);
    return output;
}

std::string ParseWithPython(const std::filesystem::path &messageFile)
{
    // Both paths are put in single quotes for the shell.
    return RunCommand("/usr/bin/python3 '" + MailData("check_message.py").string() + "' '"
                      + messageFile.string() + "'");
}

} // namespace vmk::test
