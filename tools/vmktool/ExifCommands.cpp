// vmktool exif: the Exif listing of a picture file, its date, or its raw entries.

#include "ExifCommands.h"

#include "Command.h"
#include "images/exif/ExifReader.h"

#include <cstdio>

namespace vmktool {
namespace {

// The three outputs of the command; when both --date and --entries are given, --date wins because
// it is tested first.
enum class Mode { Listing, Date, Entries };

// Prints one tab-separated line per raw entry: the directory, the tag as four hex digits, the
// type, the count, then the value, or a marker when valueInside is false. Entries read before an
// error are still printed, after which the error goes to the error stream and the exit is failure.
int ListEntries(const std::string &file, const Invocation &invocation)
{
    const vmk::ExifEntries result = vmk::ReadExifEntries(file);
    for (const vmk::ExifEntry &entry : result.entries) {
        char head[64];
        // The 64-byte buffer takes the numbers; snprintf cuts a very long directory name short
        // instead of writing past the buffer.
        std::snprintf(head, sizeof head, "%s\t0x%04x\t%u\t%u\t", entry.directory.c_str(),
                      static_cast<unsigned>(entry.tag), static_cast<unsigned>(entry.type),
                      static_cast<unsigned>(entry.count));
        invocation.out << head << (entry.valueInside ? entry.value : "<outside the data>") << '\n';
    }
    if (!result.error.empty()) {
        invocation.err << "vmktool exif: " << result.error << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

int RunExif(const Invocation &invocation)
{
    const Mode mode = invocation.has("--date") ? Mode::Date
        : invocation.has("--entries")          ? Mode::Entries
                                               : Mode::Listing;
    // Takes the first argument as the file, so the argument list must not be empty when this runs.
    const std::string &file = invocation.args.front();
    // A file whose name maps to no Exif container is refused before anything is read.
    if (!vmk::ExifContainerForPath(file)) {
        invocation.err << "vmktool exif: \"" << file
                       << "\" is not read: only names ending in jpg, jpeg, tif or tiff are\n";
        return kExitFailed;
    }

    switch (mode) {
    case Mode::Date: {
        std::string date;
        // A read that succeeds but finds an empty date counts as failure too.
        if (!vmk::ReadExif(file, nullptr, &date) || date.empty()) {
            invocation.err << "vmktool exif: \"" << file << "\" has no Exif date\n";
            return kExitFailed;
        }
        invocation.out << date << '\n';
        return kExitOk;
    }
    case Mode::Entries:
        return ListEntries(file, invocation);
    case Mode::Listing:
        break;
    }
    vmk::ExifListing listing;
    // The listing's lines are printed even when the read fails, so partial output can come with a
    // failing exit.
    const bool ok = vmk::ReadExif(file, &listing, nullptr);
    for (const std::string &line : listing.Lines())
        invocation.out << line << '\n';
    return ok ? kExitOk : kExitFailed;
}

} // namespace vmktool
