// The two functions the editor library calls back while it edits a photo of the catalogue. They
// are the only names the program exports (see renditions/ProgramExports.map).

#include "renditions/EditorLink.h"

namespace vmk {
class CIDImage;
class DirectoryInfo;
} // namespace vmk

#define VMK_HOST_EXPORT extern "C" __attribute__((visibility("default")))

VMK_HOST_EXPORT int VMK_FileSystemLoadImageForEdit(vmk::DirectoryInfo *photo, bool useOriginal,
                                                   vmk::CIDImage *image);
VMK_HOST_EXPORT int VMK_FileSystemSaveImageAfterEdit(vmk::DirectoryInfo *photo, bool useOriginal,
                                                     vmk::CIDImage *image);

VMK_HOST_EXPORT int VMK_FileSystemLoadImageForEdit(vmk::DirectoryInfo *photo, bool useOriginal,
                                                   vmk::CIDImage *image)
{
    return vmk::HostLoadImageForEdit(photo, useOriginal, image);
}

VMK_HOST_EXPORT int VMK_FileSystemSaveImageAfterEdit(vmk::DirectoryInfo *photo, bool useOriginal,
                                                     vmk::CIDImage *image)
{
    return vmk::HostSaveImageAfterEdit(photo, useOriginal, image);
}
