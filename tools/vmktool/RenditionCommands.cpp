// The renditions of one photo as stored: what each picture slot holds.

#include "RenditionCommands.h"

#include "images/CIDImage.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

namespace vmktool {
namespace {

constexpr std::string_view kRoleNames[] = {"Original", "HighResolution", "FullScreen", "Thumbnail"};

std::string OneLine(std::string text)
{
    for (char &c : text) {
        if (c == '\n')
            c = ' ';
    }
    return text;
}

} // namespace

int ShowRenditions(const Invocation &invocation)
{
    if (invocation.args.size() != 2) {
        invocation.err << "vmktool: usage: vmktool renditions FILE NAME\n";
        return kExitUsage;
    }
    vmk::ConsoleUserPrompt prompt(invocation.err, vmk::PromptAnswer::No);
    vmk::BlockFile file(prompt);
    if (!file.VMK_OpenDatabase(invocation.args[0], false)) {
        invocation.err << "vmktool: cannot open " << invocation.args[0] << ": "
                       << OneLine(file.lastError()) << '\n';
        return kExitFailed;
    }
    vmk::DirectoryInfo *photo = file.VMK_FindRecord(invocation.args[1], false);
    if (!photo) {
        invocation.err << "vmktool: no photo named \"" << invocation.args[1] << "\"\n";
        return kExitFailed;
    }
    int result = kExitOk;
    invocation.out << "Original Type: " << vmk::OriginalType(*photo) << '\n';
    for (int slot = 1; slot <= 4; ++slot) {
        const auto role = static_cast<vmk::ImageRole>(slot);
        invocation.out << slot << ' ' << kRoleNames[slot - 1] << ": ";
        std::uint32_t bytes = 0;
        if (!file.storedFileLength(slot, *photo, bytes)) {
            invocation.out << "unreadable (" << OneLine(file.lastError()) << ")\n";
            result = kExitFailed;
            continue;
        }
        if (photo->slot(slot) == 0) {
            invocation.out << "none\n";
            continue;
        }
        vmk::CIDImage image;
        const std::string extension = slot == 1 ? vmk::OriginalType(*photo) : "jpg";
        if (!vmk::LoadRendition(file, *photo, image, role, extension)) {
            invocation.out << bytes << " bytes, not a picture that can be decoded\n";
            result = kExitFailed;
            continue;
        }
        invocation.out << bytes << " bytes, " << image.Width() << " x " << image.Height() << ", "
                       << vmk::FormatName(image.Format()) << (image.HasExif() ? ", Exif" : "")
                       << '\n';
    }
    return result;
}

} // namespace vmktool
