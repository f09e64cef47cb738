// vmk-retouch: runs the editor library on one picture file without the catalogue program. It
// loads lib/libRetouch.so and calls DoImageEdit exactly as the catalogue program does for a
// photo of its catalogue, and stands in for the catalogue behind the two functions the library
// calls back: the picture is read from the file given, and "Save and Exit" writes the edited
// picture to the output file (the input itself unless --out names another).
//
//   vmk-retouch PICTURE [--out FILE] [--original]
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
    std::fputs("usage: vmk-retouch PICTURE [--out FILE] [--original]\n", stderr);
    return 3;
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
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--original")
            useOriginal = true;
        else if (arg == "--out" && i + 1 < argc)
            job.out = argv[++i];
        else if (!arg.starts_with("-") && job.in.empty())
            job.in = arg;
        else
            return Usage();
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
