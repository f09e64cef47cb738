#pragma once

// What every vmktool command shares: messages on one line, and a catalogue opened for the tool.

#include "Command.h"
#include "catalogue/Catalogue.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <string>
#include <string_view>

namespace vmktool {

// A multi-line message of the program as one line of the tool's output.
std::string OneLine(std::string text);

// Prints "vmktool: what: error" on the error stream and returns kExitFailed.
int ReportFailure(const Invocation &invocation, std::string_view what, const std::string &error);

// Text wrapped at spaces to lines of at most width columns, each but the first indented.
std::string Wrap(std::string_view text, std::size_t indent, std::size_t width = 80);

// The photo of that name in the file; null when there is none, and the error stream says so.
vmk::DirectoryInfo *FindNamedPhoto(const Invocation &invocation, vmk::BlockFile &file,
                                   const std::string &name);

enum class Access { Read, Write };

// Whether an open catalogue file can be changed; when not, the error stream says why (another
// program writing it, or no permission).
bool Writable(const Invocation &invocation, const vmk::BlockFile &file, const std::string &path);

// A catalogue file opened by the tool. Its questions are answered "No" and its messages go to the
// given stream; its options are never copied into the user's settings.
struct ToolCatalogue
{
    explicit ToolCatalogue(std::ostream &messages);

    // The file alone, or with its columns and options. On failure the error stream says why;
    // with Access::Write, a catalogue that cannot be written is refused before anything is tried.
    bool openFile(const Invocation &invocation, const std::string &path, Access access,
                  vmk::BlockFile::Records records = vmk::BlockFile::Records::Load);
    bool openCatalogue(const Invocation &invocation, const std::string &path, Access access);

    vmk::ConsoleUserPrompt prompt;
    vmk::MemorySettingsStore settings;
    vmk::BlockFile file;
    vmk::Catalogue catalogue;
};

} // namespace vmktool
