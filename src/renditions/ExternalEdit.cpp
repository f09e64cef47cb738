#include "renditions/ExternalEdit.h"

#include "images/CIDImage.h"
#include "platform/Files.h"
#include "platform/ProgramRunner.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <cstdint>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

constexpr std::uintmax_t kLargestEditedFile = 0xFFFFFFFFu - 4;

// What tells an edited file from the one handed over. Time stamps alone miss a quick save on a
// drive with coarse times, and a program may restore the time it found; the content decides
// when time and size agree.
struct FileState
{
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uintmax_t size = 0;
    std::vector<std::uint8_t> bytes;
};

std::optional<FileState> ReadState(const std::filesystem::path &path)
{
    struct ::stat status = {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    FileState state;
    state.seconds = status.st_mtim.tv_sec;
    state.nanoseconds = status.st_mtim.tv_nsec;
    state.size = static_cast<std::uintmax_t>(status.st_size);
    if (ReadWholeFileNoFollow(path, kLargestEditedFile, state.bytes) != ReadFileResult::Ok)
        return std::nullopt;
    return state;
}

bool SameFile(const FileState &a, const FileState &b)
{
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds && a.size == b.size
        && a.bytes == b.bytes;
}

// A file of our own that did not exist before, holding bytes.
bool WriteNewFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

class PrivateFolder
{
public:
    explicit PrivateFolder(const std::vector<std::filesystem::path> &places, std::string &error)
    {
        for (const std::filesystem::path &place : places) {
            m_path = MakePrivateFolder(place, "VMK Edit-", error);
            if (!m_path.empty())
                return;
        }
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string WithReason(std::string_view text, const std::string &reason)
{
    return reason.empty() ? std::string(text) : std::string(text) + "\n" + reason;
}

} // namespace

ExternalEditOutcome EditPhotoExternally(RenditionStore &store, DirectoryInfo &record,
                                        const ExternalEditRequest &request, ProgramRunner &runner)
{
    UserPrompt &prompt = store.prompt;
    if (request.useOriginal && record.slot(static_cast<int>(ImageRole::Original)) == 0) {
        prompt.tell(std::string(kOriginalNotAvailable));
        return ExternalEditOutcome::Failed;
    }
    // Asked before the rendition is written: there is no use in writing it without a program.
    if (request.editor.empty()) {
        prompt.tell(std::string(kNoExternalEditor));
        return ExternalEditOutcome::Failed;
    }
    const std::string which = request.useOriginal ? "original" : "default";
    const auto cannotSave = [&](const std::string &reason) {
        prompt.tell("Unable to save " + which + " photo.\nError message = " + reason,
                    PromptIcon::Error);
        return ExternalEditOutcome::Failed;
    };

    std::string error;
    const PrivateFolder folder(request.folders, error);
    if (folder.path().empty())
        return cannotSave(error);
    std::string fileName = (folder.path() / kExternalEditFileName).string();
    CIDImage image;
    store.file.clearLastError();
    if (!LoadForEdit(store, record, image, fileName, request.useOriginal))
        return cannotSave(store.file.lastError());
    const std::optional<FileState> before = ReadState(fileName);
    if (!before)
        return cannotSave("the written file " + fileName + " cannot be read back");
    const int editSource = image.EditSource();

    switch (runner.RunExternalProgram("external editor", request.editor, {fileName}, error)) {
    case ProgramRunResult::NotStarted:
        prompt.tell(WithReason(kExternalEditorNotStarted, error), PromptIcon::Error);
        return ExternalEditOutcome::Failed;
    case ProgramRunResult::Cancelled:
        return ExternalEditOutcome::Cancelled;
    case ProgramRunResult::Ended:
        break;
    }

    const auto notStored = [&](const std::string &reason) {
        prompt.tell(WithReason(kExternalEditNotStored, reason), PromptIcon::Error);
        return ExternalEditOutcome::Failed;
    };
    const std::optional<FileState> after = ReadState(fileName);
    if (!after) {
        // Gone, or no longer a regular file of its own (a folder, a FIFO, a link).
        struct ::stat status = {};
        if (::lstat(fileName.c_str(), &status) != 0 && errno == ENOENT)
            return notStored("The edited file was removed.");
        return notStored("The edited file is not a regular file that can be read.");
    }
    if (SameFile(*before, *after))
        return ExternalEditOutcome::Unchanged;

    // The bytes decoded are the bytes stored: they go to a file only this run writes, which the
    // Original may take byte for byte.
    const std::string extension = FileExtension(fileName);
    const std::filesystem::path edited =
        folder.path() / (std::string(kExternalEditFileName) + " saved." + extension);
    if (!WriteNewFile(edited, after->bytes))
        return notStored("The edited picture could not be copied for storing.");
    if (!LoadPictureFile(edited, image))
        return notStored("The edited file is not a picture that can be read.");
    image.SetEditSource(editSource);
    store.file.clearLastError();
    if (!StoreRenditions(store, record, image, edited))
        return notStored(store.file.lastError());
    return ExternalEditOutcome::Stored;
}

} // namespace vmk
