// A stand-in for the editor library: binds back to the program that loaded it, loads the photo
// through its export, turns every pixel into its negative and saves it through the other
// export. Returns 1 when both calls succeeded, else 100 + 10 x load result + save result.

#include "images/CIDImage.h"

#include <dlfcn.h>

namespace {

using HostFunction = int (*)(void *photo, bool useOriginal, vmk::CIDImage *image);

HostFunction HostExport(void *program, const char *name)
{
    return reinterpret_cast<HostFunction>(dlsym(program, name));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int DoImageEdit(const char *path, void *photo,
                                                                  bool useOriginal, void *parent);

extern "C" __attribute__((visibility("default"))) int
DoImageEdit(const char * /*path*/, void *photo, bool useOriginal, void * /*parent*/)
{
    void *program = dlopen(nullptr, RTLD_NOW);
    if (!program)
        return 99;
    const HostFunction load = HostExport(program, "VMK_FileSystemLoadImageForEdit");
    const HostFunction save = HostExport(program, "VMK_FileSystemSaveImageAfterEdit");
    if (!load || !save) {
        dlclose(program);
        return 98;
    }
    vmk::CIDImage image;
    const int loaded = load(photo, useOriginal, &image);
    if (loaded) {
        std::uint8_t *pixels = image.Pixels();
        for (std::size_t i = 0; i < image.PixelBytes(); ++i)
            pixels[i] = static_cast<std::uint8_t>(255 - pixels[i]);
    }
    const int saved = save(photo, useOriginal, &image);
    dlclose(program);
    return loaded && saved ? 1 : 100 + 10 * loaded + saved;
}
