#include "publish/ReplaceFile.h"

#include "platform/SafePath.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vmk::publish {

bool WriteFileReplacing(const std::filesystem::path &folder, const std::string &name,
                        std::span<const std::uint8_t> bytes, std::string &error)
{
    const DataPath target = JoinDataName(folder, name);
    if (!target.ok()) {
        error = target.error;
        return false;
    }
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder / ("." + name + "." + std::to_string(attempt) + ".part");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = target.path.string() + " cannot be created: " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += static_cast<std::size_t>(written);
    }
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (done != bytes.size() || !closed) {
        ::unlink(temporary.c_str());
        error = target.path.string()
            + " cannot be written: " + std::strerror(done != bytes.size() ? writeErrno : errno);
        return false;
    }
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        error = target.path.string() + " cannot be written: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace vmk::publish
