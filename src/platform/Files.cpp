/*
 * Reads whole files into memory with a size limit that is checked before anything is allocated,
 * writes buffers out in full, replaces a file by writing a fresh sibling and renaming it over the
 * target, makes private folders and splits off a name's extension. ReadWholeFile measures the file
 * by its name and then opens it. ReadWholeFileNoFollow opens first and checks the open descriptor,
 * so the file it measures is the file it reads. WriteFileReplacing writes through WriteAll.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {

ReadFileResult ReadWholeFile(const std::filesystem::path &path, std::uintmax_t maxBytes,
                             std::vector<std::uint8_t> &bytes)
{
    // Cleared first, so every early return leaves bytes empty.
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return ReadFileResult::CannotOpen;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return ReadFileResult::CannotOpen;
    if (size > maxBytes)
        return ReadFileResult::TooLarge;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ReadFileResult::CannotOpen;
    try {
        // An allowed but very large size can still make resize throw; that becomes OutOfMemory
        // instead of escaping.
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc &) {
        return ReadFileResult::OutOfMemory;
    }
    file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(size));
    // The size was measured before the open, so a file that shrank in between delivers fewer bytes
    // and counts as ReadFailed.
    if (static_cast<std::uintmax_t>(file.gcount()) != size) {
        bytes.clear();
        return ReadFileResult::ReadFailed;
    }
    return ReadFileResult::Ok;
}

ReadFileResult ReadWholeFileNoFollow(const std::filesystem::path &path, std::uintmax_t maxBytes,
                                     std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    // O_NOFOLLOW makes the open fail when the last part of path is a link. O_NONBLOCK keeps the
    // open from waiting on a FIFO, which the S_ISREG check then refuses.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadFileResult::CannotOpen;
    struct ::stat status = {};
    // The outcome is carried in result to one exit, so the descriptor is closed on every path.
    ReadFileResult result = ReadFileResult::Ok;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        result = ReadFileResult::CannotOpen;
    } else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        result = ReadFileResult::TooLarge;
    } else {
        try {
            bytes.resize(static_cast<std::size_t>(status.st_size));
            std::size_t done = 0;
            // A read may return less than asked, so the loop adds up what arrives. EINTR is
            // retried; end of file before st_size or any other error stops it short, and that
            // gives ReadFailed.
            while (done < bytes.size()) {
                const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                done += static_cast<std::size_t>(got);
            }
            if (done != bytes.size()) {
                bytes.clear();
                result = ReadFileResult::ReadFailed;
            }
        } catch (const std::bad_alloc &) {
            bytes.clear();
            result = ReadFileResult::OutOfMemory;
        }
    }
    ::close(fd);
    return result;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure, so a file that takes nothing more cannot loop
        // forever.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool WriteFileReplacing(const std::filesystem::path &target, std::span<const std::uint8_t> bytes,
                        std::string &error)
{
    const std::string name = target.filename().string();
    std::filesystem::path temporary;
    int fd = -1;
    // Names are tried from 0 to 99; for "a.txt" the first is ".a.txt.0.part". O_EXCL makes a taken
    // name fail with EEXIST and move on to the next number; any other error ends the search.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target.parent_path() / ("." + name + "." + std::to_string(attempt) + ".part");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = target.string() + " cannot be created: " + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    // The write's errno is saved before close can change it; the message reports the write's error
    // when the write failed, and close's otherwise.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        error =
            target.string() + " cannot be written: " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    // Within one folder, rename replaces target in one step, and a link at target is replaced
    // itself. On failure the temporary file is removed.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = target.string() + " cannot be written: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::filesystem::path MakePrivateFolder(const std::filesystem::path &parent,
                                        std::string_view prefix, std::string &error)
{
    // mkdtemp fills in the six X's in place and creates the folder with mode 0700.
    std::string pattern = (parent / std::string(prefix)).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = std::strerror(errno);
        return {};
    }
    return pattern;
}

std::string FileExtension(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    // The search is for the last dot: "photo.tar.gz" gives "gz", ".profile" gives "profile" and
    // "README" gives an empty text.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace vmk
