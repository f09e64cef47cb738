// vmktool exif: the Exif listing of a picture file, its date, or its raw entries.

#include "ExifCommands.h"

#include "Command.h"
#include "images/exif/ExifReader.h"

#include <cstdio>

namespace vmktool {
namespace {

constexpr std::string_view kUsage = "Usage: vmktool exif [--date | --entries] FILE\n";

enum class Mode { Listing, Date, Entries };

int ListEntries(const std::string &file, const Invocation &invocation)
{
    const vmk::ExifEntries result = vmk::ReadExifEntries(file);
    for (const vmk::ExifEntry &entry : result.entries) {
        char head[64];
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
    Mode mode = Mode::Listing;
    std::span<const std::string> args = invocation.args;
    if (!args.empty() && args.front() == "--date") {
        mode = Mode::Date;
        args = args.subspan(1);
    } else if (!args.empty() && args.front() == "--entries") {
        mode = Mode::Entries;
        args = args.subspan(1);
    }
    if (args.size() != 1 || args.front().starts_with("--")) {
        invocation.err << kUsage;
        return kExitUsage;
    }
    const std::string &file = args.front();
    if (!vmk::ExifContainerForPath(file)) {
        invocation.err << "vmktool exif: \"" << file
                       << "\" is not read: only names ending in jpg, jpeg, tif or tiff are\n";
        return kExitFailed;
    }

    switch (mode) {
    case Mode::Date: {
        std::string date;
        if (!vmk::ReadExif(file, nullptr, &date))
            return kExitFailed;
        invocation.out << date << '\n';
        return kExitOk;
    }
    case Mode::Entries:
        return ListEntries(file, invocation);
    case Mode::Listing:
        break;
    }
    vmk::ExifListing listing;
    const bool ok = vmk::ReadExif(file, &listing, nullptr);
    for (const std::string &line : listing.Lines())
        invocation.out << line << '\n';
    return ok ? kExitOk : kExitFailed;
}

} // namespace vmktool
