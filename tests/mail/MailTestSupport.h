#pragma once

// Shared pieces of the mail tests: the fixed clock, the test photos, reading and writing files
// and running Python's email package on a composed message.

#include "TestFiles.h"
#include "mail/MailClock.h"
#include "mail/MimeComposer.h"

#include <filesystem>
#include <string>

namespace vmk::test {

// 13 December 2026, 01:02:03.4 local time (CET), 00:02:03 UTC.
MailClockReading FixedReading();

void WriteFile(const std::filesystem::path &path, const std::string &bytes);
std::filesystem::path MailData(const std::string &name);

// A photo of tests/data/mail ("harbour" is 64 x 40, "market" 32 x 20).
MailPhoto TestPhoto(const std::string &name, int width, int height);

// Standard output of a command run through the shell (standard error joined in).
std::string RunCommand(const std::string &command);

// What Python's email package reads from the message file (see check_message.py).
std::string ParseWithPython(const std::filesystem::path &messageFile);

} // namespace vmk::test
