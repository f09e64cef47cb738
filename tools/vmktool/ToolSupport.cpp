/*
 * Helpers shared by the commands: one-line error reports, word wrapping for help text, and the
 * catalogue the tool opens. ToolCatalogue's members are built in declaration order (prompt,
 * settings, file, catalogue), so each one can be given those before it. openFile and openCatalogue
 * first open, then, for Access::Write, check writability through Writable.
 */
#include "ToolSupport.h"

#include <algorithm>

namespace vmktool {

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

int ReportFailure(const Invocation &invocation, std::string_view what, const std::string &error)
{
    invocation.err << "vmktool: " << what << ": " << OneLine(error) << '\n';
    return kExitFailed;
}

std::string Wrap(std::string_view text, std::size_t indent, std::size_t width)
{
    std::string out;
    std::size_t column = indent; // the first line starts where the caller's prefix ends
    while (!text.empty()) {
        // Runs of spaces collapse to single spaces, and leading and trailing spaces vanish.
        // Newlines are not treated as breaks.
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const std::string_view word = text.substr(0, text.find(' '));
        text.remove_prefix(word.size());
        // A word moves to a new line only when it is not the first word there, so a word wider
        // than width stands alone instead of being split. With indent 4, width 10 and "ab cd ef":
        // "ab" ends at column 6, and "cd" reaches 9 and stays. "ef" would reach 12, so it starts a
        // new line indented by 4 spaces.
        if (column > indent && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out;
}

ToolCatalogue::ToolCatalogue(std::ostream &messages)
    : prompt(messages, vmk::PromptAnswer::No)
    , file(prompt)
    , catalogue(file, settings, vmk::SettingsMirror::Off)
{ }

bool ToolCatalogue::openFile(const Invocation &invocation, const std::string &path, Access access,
                             vmk::BlockFile::Records records)
{
    if (!file.VMK_OpenDatabase(path, false, records)) {
        ReportFailure(invocation, "cannot open " + path, file.lastError());
        return false;
    }
    // Read access skips the check. For Write, Writable decides and prints its own reason, and the
    // caller gets false.
    return access == Access::Read || Writable(invocation, file, path);
}

bool ToolCatalogue::openCatalogue(const Invocation &invocation, const std::string &path,
                                  Access access)
{
    if (!catalogue.open(path)) {
        ReportFailure(invocation, "cannot open " + path, catalogue.lastError());
        return false;
    }
    // Writability is checked on the file member, the BlockFile the catalogue was built on.
    return access == Access::Read || Writable(invocation, file, path);
}

bool Writable(const Invocation &invocation, const vmk::BlockFile &file, const std::string &path)
{
    // A file that is not read-only is writable. Otherwise the message tells a file held by another
    // writer apart from one lacking permission.
    if (!file.readOnly())
        return true;
    invocation.err << "vmktool: cannot change " << path << ": "
                   << (file.heldByAnotherWriter()
                           ? "the catalogue is open for writing in another program"
                           : "the catalogue file is read-only")
                   << '\n';
    return false;
}

vmk::DirectoryInfo *FindNamedPhoto(const Invocation &invocation, vmk::BlockFile &file,
                                   const std::string &name)
{
    vmk::DirectoryInfo *photo = file.VMK_FindRecord(name, false);
    if (photo == nullptr)
        invocation.err << "vmktool: no photo named \"" << name << "\"\n";
    return photo;
}

} // namespace vmktool
