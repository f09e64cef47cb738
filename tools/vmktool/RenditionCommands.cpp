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

// Per slot: the stored size, picture size and format; false when a slot cannot be read or
// decoded.
bool PrintRenditions(std::ostream &out, vmk::BlockFile &file, vmk::DirectoryInfo &photo)
{
    bool sound = true;
    out << "Original Type: " << vmk::OriginalType(photo) << '\n';
    for (int slot = 1; slot <= 4; ++slot) {
        const auto role = static_cast<vmk::ImageRole>(slot);
        out << slot << ' ' << kRoleNames[slot - 1] << ": ";
        std::uint32_t bytes = 0;
        if (!file.storedFileLength(slot, photo, bytes)) {
            out << "unreadable (" << OneLine(file.lastError()) << ")\n";
            sound = false;
            continue;
        }
        if (photo.slot(slot) == 0) {
            out << "none\n";
            continue;
        }
        vmk::CIDImage image;
        const std::string extension = slot == 1 ? vmk::OriginalType(photo) : "jpg";
        if (!vmk::LoadRendition(file, photo, image, role, extension)) {
            out << bytes << " bytes, not a picture that can be decoded\n";
            sound = false;
            continue;
        }
        out << bytes << " bytes, " << image.Width() << " x " << image.Height() << ", "
            << vmk::FormatName(image.Format()) << (image.HasExif() ? ", Exif" : "") << '\n';
    }
    return sound;
}

int ShowRenditions(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (photo == nullptr)
        return kExitFailed;
    return PrintRenditions(invocation.out, open.file, *photo) ? kExitOk : kExitFailed;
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
