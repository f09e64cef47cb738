/*
 * Keeps the open catalogue that the editor library calls back into, serves those calls after
 * checking that the record belongs to that catalogue, and loads the editor library to run its
 * entry once for each selected photo. SetEditorHost must be given a host before the editor's calls
 * can succeed; with none set, both Host functions return 0.
 */
#include "renditions/EditorLink.h"

#include "images/CIDImage.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <optional>

#include <dlfcn.h>

namespace vmk {
namespace {

const EditorHost *g_host = nullptr;

// The record only when it is a photo of the open catalogue: the pointer comes back from the
// editor library and is never trusted blindly.
DirectoryInfo *KnownPhoto(DirectoryInfo *record)
{
    if (!g_host || !record || !g_host->file.isOpen())
        return nullptr;
    const RecordList &photos = g_host->file.photos();
    // A linear search over the catalogue's photo records that compares addresses only, so a stale
    // or foreign pointer is never dereferenced.
    const bool known = std::any_of(photos.begin(), photos.end(),
                                   [record](const auto &photo) { return photo.get() == record; });
    return known ? record : nullptr;
}

std::optional<RenditionStore> HostStore()
{
    if (!g_host)
        return std::nullopt;
    return RenditionStore{g_host->file, ReadStoragePolicy(g_host->options), g_host->prompt};
}

} // namespace

void SetEditorHost(const EditorHost *host)
{
    g_host = host;
}

const EditorHost *CurrentEditorHost()
{
    return g_host;
}

int HostLoadImageForEdit(DirectoryInfo *record, bool useOriginal, CIDImage *image)
{
    DirectoryInfo *photo = KnownPhoto(record);
    if (!photo || !image)
        return 0;
    // Never empty here: KnownPhoto returns a photo only when g_host is set, and HostStore is empty
    // only when it is not.
    std::optional<RenditionStore> store = HostStore();
    std::string fileName;
    // fileName starts empty and is not used afterwards.
    return LoadForEdit(*store, *photo, *image, fileName, useOriginal) ? 1 : 0;
}

int HostSaveImageAfterEdit(DirectoryInfo *record, bool /*useOriginal*/, CIDImage *image)
{
    DirectoryInfo *photo = KnownPhoto(record);
    if (!photo || !image)
        return 0;
    std::optional<RenditionStore> store = HostStore();
    // useOriginal plays no part in saving.
    return StoreRenditions(*store, *photo, *image, {}) ? 1 : 0;
}

std::filesystem::path EditorLibraryPath()
{
    std::error_code ec;
    // /proc/self/exe links to the running program, so /opt/vmk/bin/vmk gives
    // /opt/vmk/lib/libRetouch.so after two parent_path steps.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path is not absolute, so RunEditor then reports the load failure instead of
    // searching.
    if (ec)
        return {};
    return (program.parent_path().parent_path() / "lib" / kEditorLibraryFileName)
        .lexically_normal();
}

int RunEditor(const std::filesystem::path &library, DirectoryInfo *photo, bool useOriginal,
              void *parent, UserPrompt &prompt)
{
    // A name without a folder would be looked for along the search path. The library stays
    // mapped after dlclose: Qt keeps pointers into code that has shown widgets.
    void *handle = library.is_absolute()
        ? dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)
        : nullptr;
    if (!handle) {
        prompt.tell(std::string(kEditorLoadFailed), PromptIcon::Error);
        return -1;
    }
    void *entry = dlsym(handle, std::string(kEditorEntryName).c_str());
    if (!entry) {
        prompt.tell(std::string(kEditorEntryMissing), PromptIcon::Error);
        dlclose(handle);
        return -1;
    }
    const auto doImageEdit = reinterpret_cast<DoImageEditFunction>(entry);
    // The path is null: the editor is handed the photo record instead of a picture file.
    const int result = doImageEdit(nullptr, photo, useOriginal, parent);
    dlclose(handle);
    return result;
}

int EditSelectedPhotos(const std::filesystem::path &library,
                       std::span<DirectoryInfo *const> selected, bool useOriginal, void *parent,
                       UserPrompt &prompt, const std::function<void(DirectoryInfo &)> &saved)
{
    if (selected.empty()) {
        prompt.tell(std::string(kNoPhotoSelected));
        return 0;
    }
    int count = 0;
    for (DirectoryInfo *photo : selected) {
        const int result = RunEditor(library, photo, useOriginal, parent, prompt);
        // A load failure (-1) would repeat for every later photo, so the loop stops there.
        if (result < 0)
            break;
        // Any other result, such as 2 (not saved), moves on to the next photo without counting it.
        if (result == 1) {
            ++count;
            if (saved)
                saved(*photo);
        }
    }
    return count;
}

} // namespace vmk
