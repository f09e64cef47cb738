/*
 * Writes photos for the desktop mail program into a fresh private folder and hands them over.
 * HandPhotosToMailClient calls WriteHandOffPhotos, which makes the folder with MakePrivateFolder.
 * It then asks the photo source for each JPEG and writes it under a unique name built from
 * FileStem. The written files then go to the launcher. Folders stay after sending, and
 * RemoveOldHandOffFolders deletes those older than kHandOffKeep on a later run, matching them by
 * kFolderPrefix.
 */
#include "mail/ClientHandOff.h"

#include "platform/MailClientLauncher.h"
#include "platform/SafePath.h"
#include "platform/UserPrompt.h"

#include <cstdlib>
#include <fstream>
#include <set>

#include <stdlib.h>
#include <sys/stat.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Marks the folders made here; the cleanup removes only entries whose names carry this prefix.
constexpr std::string_view kFolderPrefix = "handoff-";

// The photo's name without its extension as a file name: what a name may not hold becomes "_".
std::string FileStem(std::string_view name)
{
    // A dot at position 0 is not treated as an extension, so .hidden stays whole, while a/b.tif
    // becomes a_b.
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    std::string stem;
    for (const char c : name) {
        const bool refused =
            c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        stem += refused ? '_' : c;
    }
    // Names that would be empty, or would mean the current or parent folder, fall back to photo.
    if (stem.empty() || stem == "." || stem == "..")
        stem = "photo";
    return stem;
}

bool MakePrivateFolder(const fs::path &root, fs::path &folder, std::string &error)
{
    std::error_code code;
    // The result is not checked here; mkdtemp below fails when the root is still missing.
    fs::create_directories(root, code);
    ::chmod(root.c_str(), 0700);
    std::string pattern = (root / (std::string(kFolderPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in pattern in place with a unique suffix and creates the folder.
    if (::mkdtemp(pattern.data()) == nullptr) { // mkdtemp makes it 0700
        error = "Cannot make a folder in " + root.string();
        return false;
    }
    folder = pattern;
    return true;
}

} // namespace

fs::path HandOffRoot()
{
    const char *cache = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored.
    if (cache != nullptr && fs::path(cache).is_absolute())
        return fs::path(cache) / "vellumark" / "mail";
    const char *home = std::getenv("HOME");
    // With HOME unset, the cache root falls under /tmp.
    return fs::path(home != nullptr ? home : "/tmp") / ".cache" / "vellumark" / "mail";
}

HandOff WriteHandOffPhotos(MailPhotoSource &source, const std::vector<std::string> &names,
                           int attachmentSize, const fs::path &root, UserPrompt &prompt)
{
    HandOff out;
    std::size_t count = names.size();
    // Names past the limit are not written, and the user is told once.
    if (count > kMaxHandOffPhotos) {
        prompt.tell(std::string(kHandOffTooMany), PromptIcon::Warning);
        count = kMaxHandOffPhotos;
    }
    if (!MakePrivateFolder(root, out.folder, out.error)) {
        out.folder.clear();
        return out;
    }
    const AttachmentEntry size = AttachmentSize(attachmentSize);
    std::set<std::string> used;
    for (std::size_t i = 0; i < count; ++i) {
        const auto jpeg =
            source.fittedJpeg(names[i], size.width, size.height, MailPhotoUse::Attachment);
        if (!jpeg || jpeg->jpeg.empty()) {
            out.missing.push_back(names[i]);
            continue;
        }
        const std::string stem = FileStem(names[i]);
        std::string fileName = stem + ".jpg";
        // Clashing stems are numbered from 2, so photos a.tif and a.png give a.jpg and a (2).jpg.
        for (int n = 2; used.count(fileName) != 0; ++n)
            fileName = stem + " (" + std::to_string(n) + ").jpg";
        const DataPath path = JoinDataName(out.folder, fileName);
        // A name the join refuses counts as missing instead of ending the run.
        if (!path.ok()) {
            out.missing.push_back(names[i]);
            continue;
        }
        // Recorded only after the path is accepted, so a refused name never blocks a later one.
        used.insert(fileName);
        std::ofstream file(path.path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(jpeg->jpeg.data()),
                   static_cast<std::streamsize>(jpeg->jpeg.size()));
        // A write failure ends the run with an error; the files written so far stay listed and on
        // disk.
        if (!file) {
            out.error = "Cannot write " + path.path.string();
            return out;
        }
        out.files.push_back(path.path);
    }
    return out;
}

bool HandPhotosToMailClient(MailPhotoSource &source, const std::vector<std::string> &names,
                            int attachmentSize, const fs::path &root, MailClientLauncher &launcher,
                            UserPrompt &prompt)
{
    const HandOff handOff = WriteHandOffPhotos(source, names, attachmentSize, root, prompt);
    // Missing photos alone do not fail the hand-over as long as at least one file was written. On
    // failure the folder is not removed here and waits for RemoveOldHandOffFolders.
    if (!handOff.error.empty() || handOff.files.empty()
        || !launcher.compose(std::string(kHandOffSubject), std::string(kHandOffBody),
                             handOff.files)) {
        prompt.tell(std::string(kHandOffFailed), PromptIcon::Warning);
        return false;
    }
    return true;
}

void RemoveOldHandOffFolders(const fs::path &root, fs::file_time_type now)
{
    std::error_code error;
    // An iteration error ends the sweep quietly; an error on one entry only skips that entry.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code entryError;
        // Symlinks are skipped even when they point at a directory, since is_directory follows
        // links.
        if (name.rfind(kFolderPrefix, 0) != 0 || !it->is_directory(entryError)
            || it->is_symlink(entryError))
            continue;
        const auto changed = fs::last_write_time(it->path(), entryError);
        // With kHandOffKeep of seven days, a folder last changed eight days ago is removed, while
        // one changed yesterday is kept.
        if (!entryError && changed < now - kHandOffKeep)
            fs::remove_all(it->path(), entryError);
    }
}

} // namespace vmk
