#pragma once

// A file read and written in whole blocks at 64-bit offsets, with the sharing rule of catalogue
// files: a writer keeps other writers out (WriterLock); a second program that opens the same file
// gets it read-only. Failures are returned as texts, never thrown.

#include "platform/WriterLock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vmk {

inline constexpr std::size_t kBlockSize = 4096;

class BlockDevice
{
public:
    enum class Access {
        ReadWrite, // another writer makes the open fall back to read-only
        ReadOnly,
    };

    // Called before each block is written with the block's number; returning false makes that
    // write fail as a device error would. Tests use it to stop a writer at the N-th write.
    using WriteHook = std::function<bool(std::uint64_t blockNumber)>;

    // A test's stand-in for a crash: the write of block number `allowed` (counted over every
    // write while it is set, from 0) is the last one that reaches the file; that one and every
    // later write and sync fail. A Kill keeps every write before it as written. A PowerCut also
    // takes back every write since the last sync and leaves the last one torn: only its first
    // few 512-byte sectors reach the disk.
    struct FaultPoint
    {
        enum class Kind { Kill, PowerCut };
        FaultPoint(std::uint64_t allowedWrites, Kind faultKind)
            : allowed(allowedWrites)
            , kind(faultKind)
        { }
        std::uint64_t allowed;
        Kind kind;
        std::uint64_t writes = 0; // block writes seen so far
        bool struck() const { return writes > allowed; }
    };

    BlockDevice() = default;
    ~BlockDevice();
    BlockDevice(const BlockDevice &) = delete;
    BlockDevice &operator=(const BlockDevice &) = delete;

    // Creates a new file; fails when the path exists.
    bool create(const std::string &path, std::string &error);
    // Opens an existing file. With ReadWrite, readOnly() tells whether another writer (or the
    // lack of write permission) made it read-only.
    bool open(const std::string &path, Access access, std::string &error);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    // The open file's descriptor (-1 when closed), for a view of it (BlockView).
    int descriptor() const { return m_fd; }
    bool readOnly() const { return m_readOnly; }
    // Whether the open fell back to read-only because another writer holds the file.
    bool heldByAnotherWriter() const { return m_heldElsewhere; }

    // Reads count whole blocks starting at block first. A short read (past the end) fails.
    bool read(std::uint64_t first, void *buffer, std::size_t count, std::string &error) const;
    // Writes count whole blocks starting at block first, asking the hook for each one; a block
    // the hook refuses ends the write with the blocks before it written.
    bool write(std::uint64_t first, const void *buffer, std::size_t count, std::string &error);
    // Makes every write so far durable (fdatasync): the order of writes on either side of a sync
    // is the order a crash or a power cut can leave. VMK_NO_FSYNC in the environment skips the
    // disk (for throw-away files: the test suite sets it).
    bool sync(std::string &error);
    // Length of the file in bytes.
    bool length(std::uint64_t &bytes, std::string &error) const;

    // Keeps writers out while a reader needs the file to hold still; HeldElsewhere while another
    // writer has it. The writer itself already holds the file still.
    WriterLock::Result holdStill(std::string &error);
    void releaseHold() { m_reading.release(); }

    void setWriteHook(WriteHook hook) { m_hook = std::move(hook); }
    // Shared, so that the count goes on across the opens of one operation; null removes it.
    void setFaultPoint(std::shared_ptr<FaultPoint> fault)
    {
        m_fault = std::move(fault);
        m_unsynced.clear();
    }

private:
    // What a write since the last sync replaced, for a power cut to take it back.
    struct Replaced
    {
        off_t offset;
        std::vector<char> bytes; // shorter than a block where the file ended
    };
    bool writeWithFault(std::uint64_t first, const char *in, std::size_t count, std::string &error);
    void cutPower(std::uint64_t block, const char *in);

    int m_fd = -1;
    bool m_readOnly = false;
    bool m_heldElsewhere = false;
    WriterLock m_lock;
    ReadingLock m_reading;
    WriteHook m_hook;
    std::shared_ptr<FaultPoint> m_fault;
    std::vector<Replaced> m_unsynced;
    std::uint64_t m_syncedLength = 0;
};

// Gives a file that has been written and synced its name (replacing a file of that name), then
// syncs the folder, so that after a crash the name holds either nothing or the whole file.
bool RenameDurably(const std::string &from, const std::string &to, std::string &error);

// Whether the file may be written: a file without any write permission bit counts as read-only.
// Where a file lies, for the read-only notice: a file without write permission on a fixed,
// writable disk gets the notice; one on a read-only mount or a removable disk opens read-only
// silently.
bool IsWritable(const std::string &path);
bool OnReadOnlyMount(const std::string &path);
// True when the file lies on a disk the system marks removable (USB sticks, card readers, CDs).
bool OnRemovableDisk(const std::string &path);

} // namespace vmk
