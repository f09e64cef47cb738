// vmk-retouch: runs the editor library on one picture file without the catalogue program. It
// loads lib/libRetouch.so and calls DoImageEdit exactly as the catalogue program does for a
// photo of its catalogue, and stands in for the catalogue behind the two functions the library
// calls back: the picture is read from the file given, and "Save and Exit" writes the edited
// picture to the output file (the input itself unless --out names another). With --standalone
// the library is given the file's path instead, as the editor is run on its own: it opens and
// saves files itself (Open, Save, Save As..., Resize) and never calls back.
//
//   vmk-retouch PICTURE [--out FILE] [--original]
//   vmk-retouch --standalone [PICTURE]
//
// Exit status: 0 saved, 1 left without saving, 2 the library could not be run, 3 bad arguments.

#include "editor/EditorFiles.h"
#include "images/CIDImage.h"
#include "platform/qt/MessageBoxPrompt.h"
#include "renditions/EditorLink.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <QApplication>

#include <dlfcn.h>

namespace {

// What the editor hands back as its opaque photo record.
struct Job
{
    std::filesystem::path in;
    std::filesystem::path out;
};

Job &JobOf(void *photo)
{
    return *static_cast<Job *>(photo);
}

int Usage()
{
    std::fputs("usage: vmk-retouch PICTURE [--out FILE] [--original]\n"
               "       vmk-retouch --standalone [PICTURE]\n",
               stderr);
    return 3;
}

// DoImageEdit with the path and no photo record; -1 when the library could not be run.
int RunStandalone(const std::filesystem::path &picture)
{
    void *library = dlopen(vmk::EditorLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    void *entry = library ? dlsym(library, std::string(vmk::kEditorEntryName).c_str()) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "vmk-retouch: %s\n", dlerror());
        return -1;
    }
    const std::string path = picture.string();
    const int result = reinterpret_cast<vmk::DoImageEditFunction>(entry)(
        path.empty() ? nullptr : path.c_str(), nullptr, false, nullptr);
    dlclose(library);
    return result;
}

} // namespace

#define VMK_HOST_EXPORT extern "C" __attribute__((visibility("default")))

VMK_HOST_EXPORT int VMK_FileSystemLoadImageForEdit(void *photo, bool useOriginal,
                                                   vmk::CIDImage *image);
VMK_HOST_EXPORT int VMK_FileSystemSaveImageAfterEdit(void *photo, bool useOriginal,
                                                     vmk::CIDImage *image);

VMK_HOST_EXPORT int VMK_FileSystemLoadImageForEdit(void *photo, bool, vmk::CIDImage *image)
{
    return photo && image && image->LoadFile(JobOf(photo).in) == vmk::codec::kOk
        && !image->IsEmpty();
}

VMK_HOST_EXPORT int VMK_FileSystemSaveImageAfterEdit(void *photo, bool, vmk::CIDImage *image)
{
    if (!photo || !image || image->IsEmpty())
        return 0;
    const std::filesystem::path &out = JobOf(photo).out;
    const bool saved =
        vmk::editor::SavePicture(*image, out, vmk::editor::kDefaultJpegQuality) == vmk::codec::kOk;
    std::fprintf(stderr, saved ? "saved %s\n" : "could not save %s\n", out.c_str());
    return saved ? 1 : 0;
}

int main(int argc, char **argv)
{
    Job job;
    bool useOriginal = false;
    bool standalone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--original")
            useOriginal = true;
        else if (arg == "--standalone")
            standalone = true;
        else if (arg == "--out" && i + 1 < argc)
            job.out = argv[++i];
        else if (!arg.starts_with("-") && job.in.empty())
            job.in = arg;
        else
            return Usage();
    }
    if (standalone && (useOriginal || !job.out.empty()))
        return Usage();
    if (standalone) {
        QApplication application(argc, argv);
        const int result = RunStandalone(job.in);
        return result == 1 ? 0 : result == 2 ? 1 : 2;
    }
    if (job.in.empty())
        return Usage();
    if (job.out.empty())
        job.out = job.in;

    QApplication application(argc, argv);
    vmk::MessageBoxPrompt prompt;
    // The record is opaque to the editor: it only hands it back to the two functions above.
    const int result =
        vmk::RunEditor(vmk::EditorLibraryPath(), reinterpret_cast<vmk::DirectoryInfo *>(&job),
                       useOriginal, nullptr, prompt);
    return result == 1 ? 0 : result == 2 ? 1 : 2;
}
