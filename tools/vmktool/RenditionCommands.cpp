// The renditions of one photo as stored: what each picture slot holds.

#include "RenditionCommands.h"

#include "ToolSupport.h"
#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/UserPrompt.h"
#include "renditions/PhotoProperties.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

namespace vmktool {
namespace {

constexpr std::string_view kRoleNames[] = {"Original", "HighResolution", "FullScreen", "Thumbnail"};

} // namespace

int ShowRenditions(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    vmk::BlockFile &file = open.file;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, file, invocation.args[1]);
    if (photo == nullptr)
        return kExitFailed;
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

int ShowPhotoInfo(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (photo == nullptr)
        return kExitFailed;
    vmk::RenditionStore store{open.file, vmk::ReadStoragePolicy(open.catalogue.options()),
                              open.prompt};
    for (const std::string &line : vmk::PhotoPropertiesLines(store, *photo))
        invocation.out << line << '\n';
    return kExitOk;
}

} // namespace vmktool
