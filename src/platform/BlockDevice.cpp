/*
 * Wraps a POSIX file descriptor as a device of kBlockSize blocks: create and open take a
 * WriterLock, falling back to read-only when the file cannot be held for writing, and read and
 * write work in whole blocks by offset. sync makes written blocks durable and, in tests, marks the
 * point a simulated power cut returns to. Two test hooks sit in the write path: m_hook can refuse
 * a block, and m_fault counts block writes, fails the chosen one and, for a power cut, restores
 * the saved pre-write contents through cutPower. Free helpers rename with a folder sync and check
 * writability, read-only mounts and removable disks.
 */
#include "platform/BlockDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vmk {
namespace {

// errno is read here, so this must be called right after the failing call, before anything else
// can change it.
std::string SystemText(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Throw-away catalogues (the test suite, benchmarks of everything else) may skip the disk.
bool SkipDiskSyncs()
{
    // The variable is read on the first call only; setting it later in the process has no effect.
    static const bool skip = std::getenv("VMK_NO_FSYNC") != nullptr;
    return skip;
}

} // namespace

BlockDevice::~BlockDevice()
{
    close();
}

bool BlockDevice::create(const std::string &path, std::string &error)
{
    close();
    // O_EXCL makes creating an existing file fail instead of opening it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = SystemText("Unable to create the file");
        return false;
    }
    // Without the lock the new descriptor is closed, so a failed create leaves the device closed;
    // the lock's own message is kept when it gives one.
    if (m_lock.acquire(fd, &error) != WriterLock::Result::Acquired) {
        if (error.empty())
            error = "The file is being written by another program";
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_readOnly = false;
    m_unsynced.clear();
    m_syncedLength = 0;
    return true;
}

bool BlockDevice::open(const std::string &path, Access access, std::string &error)
{
    close();
    m_heldElsewhere = false;
    // A read-write open that fails, or whose lock is taken, falls through to a read-only open of
    // the same path; m_heldElsewhere is true only when another writer holds the lock.
    if (access == Access::ReadWrite) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            std::string lockError;
            const WriterLock::Result lock = m_lock.acquire(fd, &lockError);
            if (lock == WriterLock::Result::Acquired) {
                m_fd = fd;
                m_readOnly = false;
                m_unsynced.clear();
                std::string ignored;
                // The current length is the synced baseline a simulated power cut truncates back
                // to; if fstat fails it is taken as zero.
                if (!length(m_syncedLength, ignored))
                    m_syncedLength = 0;
                return true;
            }
            m_heldElsewhere = lock == WriterLock::Result::HeldElsewhere;
            ::close(fd); // another writer has it: read it only
        }
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemText("Unable to open the file");
        return false;
    }
    m_fd = fd;
    m_readOnly = true;
    return true;
}

WriterLock::Result BlockDevice::holdStill(std::string &error)
{
    // With no file, or with the writer lock already held, nothing more is needed and Acquired is
    // reported; otherwise the reading lock is taken on the same descriptor.
    if (m_fd < 0 || m_lock.held())
        return WriterLock::Result::Acquired;
    return m_reading.acquire(m_fd, &error);
}

void BlockDevice::close()
{
    if (m_fd < 0)
        return;
    // Both locks are released before the descriptor they were taken on is closed.
    m_reading.release();
    m_lock.release();
    ::close(m_fd);
    m_fd = -1;
}

bool BlockDevice::read(std::uint64_t first, void *buffer, std::size_t count,
                       std::string &error) const
{
    auto *out = static_cast<char *>(buffer);
    // count is in blocks: reading 3 blocks from block 2 asks for 3*kBlockSize bytes at offset
    // 2*kBlockSize; short reads continue where they stopped and EINTR retries.
    std::size_t want = count * kBlockSize;
    off_t offset = static_cast<off_t>(first * kBlockSize);
    while (want > 0) {
        const ssize_t got = ::pread(m_fd, out, want, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = SystemText("Read failed");
            return false;
        }
        // Zero bytes means the file ended before all blocks were read.
        if (got == 0) {
            error = "Read error - unexpected number of bytes read!";
            return false;
        }
        out += got;
        want -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool BlockDevice::write(std::uint64_t first, const void *buffer, std::size_t count,
                        std::string &error)
{
    if (m_readOnly) {
        error = "The file is open read-only";
        return false;
    }
    std::size_t allowed = count;
    // The hook is asked block by block and the first refusal caps the write: with count 4 and
    // block first+2 refused, blocks first and first+1 are written and then the call fails.
    if (m_hook) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!m_hook(first + i)) {
                allowed = i;
                break;
            }
        }
    }
    const auto *in = static_cast<const char *>(buffer);
    if (m_fault) {
        if (!writeWithFault(first, in, allowed, error))
            return false;
        if (allowed < count) {
            error = "Write error";
            return false;
        }
        return true;
    }
    std::size_t left = allowed * kBlockSize;
    off_t offset = static_cast<off_t>(first * kBlockSize);
    while (left > 0) {
        const ssize_t put = ::pwrite(m_fd, in, left, offset);
        if (put < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as a failure too, since the loop would otherwise never end.
        if (put <= 0) {
            error = put < 0 ? SystemText("Write failed") : "Write error";
            return false;
        }
        in += put;
        left -= static_cast<std::size_t>(put);
        offset += put;
    }
    if (allowed < count) {
        error = "Write error";
        return false;
    }
    return true;
}

bool BlockDevice::writeWithFault(std::uint64_t first, const char *in, std::size_t count,
                                 std::string &error)
{
    // Blocks are written one at a time so the fault counter sees each write.
    for (std::size_t i = 0; i < count; ++i, in += kBlockSize) {
        FaultPoint &fault = *m_fault;
        if (fault.struck()) {
            error = "Write error";
            return false;
        }
        const off_t offset = static_cast<off_t>((first + i) * kBlockSize);
        // The write whose number equals allowed is the one that fails: with allowed 3, writes 0 to
        // 2 succeed and the fourth fails; when it is not a power cut, the block still lands on
        // disk before the error is reported.
        if (fault.writes++ == fault.allowed) {
            if (fault.kind == FaultPoint::Kind::PowerCut)
                cutPower(first + i, in);
            else
                (void)!::pwrite(m_fd, in, kBlockSize, offset);
            error = "Write error";
            return false;
        }
        if (fault.kind == FaultPoint::Kind::PowerCut) {
            // For a power cut the block's current bytes are saved first; past the end of the file
            // fewer or none are read, and an empty save means nothing to restore.
            Replaced replaced{offset, std::vector<char>(kBlockSize)};
            const ssize_t got = ::pread(m_fd, replaced.bytes.data(), kBlockSize, offset);
            replaced.bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            m_unsynced.push_back(std::move(replaced));
        }
        // Here a short write is an error at once; unlike the normal path it is not continued.
        if (::pwrite(m_fd, in, kBlockSize, offset) != static_cast<ssize_t>(kBlockSize)) {
            error = SystemText("Write failed");
            return false;
        }
    }
    return true;
}

void BlockDevice::cutPower(std::uint64_t block, const char *in)
{
    // Newest first, so each block ends as it was at the last sync; then the file's length.
    for (auto it = m_unsynced.rbegin(); it != m_unsynced.rend(); ++it) {
        if (!it->bytes.empty())
            (void)!::pwrite(m_fd, it->bytes.data(), it->bytes.size(), it->offset);
    }
    m_unsynced.clear();
    std::uint64_t now = 0;
    std::string ignored;
    // Truncating to m_syncedLength drops blocks appended since the last sync.
    if (length(now, ignored) && now > m_syncedLength)
        (void)!::ftruncate(m_fd, static_cast<off_t>(m_syncedLength));
    // The write under way when the power went: one to seven of its sectors, varied by position.
    const std::size_t sectors = 1 + static_cast<std::size_t>(m_fault->allowed % 7);
    (void)!::pwrite(m_fd, in, sectors * 512, static_cast<off_t>(block * kBlockSize));
}

bool BlockDevice::sync(std::string &error)
{
    // A read-only device has nothing to sync and always succeeds.
    if (m_readOnly)
        return true;
    if (m_fault) {
        if (m_fault->struck()) {
            error = "Write error";
            return false;
        }
        // A fault-mode sync forgets the saved pre-write blocks and makes the current length the
        // new baseline, so a later power cut returns to this point.
        m_unsynced.clear();
        if (!length(m_syncedLength, error))
            return false;
        return true; // a test's file needs no trip to the disk
    }
    if (SkipDiskSyncs())
        return true;
    // fdatasync is retried on EINTR; any other failure is reported.
    while (::fdatasync(m_fd) != 0) {
        if (errno != EINTR) {
            error = SystemText("Unable to write the file to the disk");
            return false;
        }
    }
    return true;
}

bool BlockDevice::length(std::uint64_t &bytes, std::string &error) const
{
    struct stat info
    { };
    if (::fstat(m_fd, &info) != 0) {
        error = SystemText("Unable to read the file length");
        return false;
    }
    bytes = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool RenameDurably(const std::string &from, const std::string &to, std::string &error)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = SystemText("Unable to rename the file");
        return false;
    }
    // When disk syncs are skipped, the plain rename is the whole job.
    if (SkipDiskSyncs())
        return true;
    // The rename is made durable by syncing the folder holding the new name; a path with no folder
    // part means the current folder.
    const std::string folder = std::filesystem::path(to).parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemText("Unable to write the folder to the disk");
        return false;
    }
    int result = 0;
    // fsync is retried while interrupted, and the folder is closed whatever the result.
    while ((result = ::fsync(fd)) != 0 && errno == EINTR) { }
    if (result != 0)
        error = SystemText("Unable to write the folder to the disk");
    ::close(fd);
    return result == 0;
}

bool IsWritable(const std::string &path)
{
    // No write bit at all is the file's read-only mark, even for a user who could write anyway.
    struct stat info
    { };
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(path.c_str(), W_OK) == 0;
}

bool OnReadOnlyMount(const std::string &path)
{
    struct statvfs info
    { };
    // A failed statvfs counts as not read-only.
    return ::statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

bool OnRemovableDisk(const std::string &path)
{
    struct stat info
    { };
    // A path that cannot be stat'ed counts as not removable.
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // The disk of a partition is its parent folder in sysfs; either may carry the mark.
    const std::string device = "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":"
        + std::to_string(minor(info.st_dev));
    // The device's own removable file is tried first, then its parent's: for device 8:1,
    // /sys/dev/block/8:1/removable and then /sys/dev/block/8:1/../removable. The first readable
    // value decides; none readable means not removable.
    for (const std::string &folder : {device, device + "/.."}) {
        std::ifstream in(folder + "/removable");
        int removable = 0;
        if (in >> removable)
            return removable == 1;
    }
    return false;
}

} // namespace vmk
