/*
 * Reads the row stream that carries the old catalogue's rows, from a buffer in memory or from a
 * helper child process. ReadRowStreamStart checks the eight-byte start once, then ReadStreamRow
 * reads one tagged part per call and bounds every count and length before reading any bytes.
 * MemoryRowSource and HelperRowSource each wrap their bytes in a small ByteSource adapter and call
 * these two readers. HelperRowSource forks the helper on its first next() call, reads the helper's
 * stdout through a pipe with a poll timeout, and kills and reaps it once the stream ends or fails.
 */
#include "catalogue/exchange/LegacyRows.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk {
namespace {

constexpr char kMagic[] = "VMKROWS1";
// The count leaves out the terminating NUL of kMagic, so memcmp compares exactly the eight
// characters.
constexpr std::size_t kMagicBytes = 8;
// More fields than any table of the old version has.
constexpr std::uint32_t kMostFields = 255;
// A stored file's byte count must fit its 32-bit count.
constexpr std::uint32_t kLongestField = 0xFFFFFFFFu - 4;
// Bounds a failure message, so a garbage length in an 'X' part cannot grow the error text without
// limit.
constexpr std::uint32_t kLongestMessage = 4096;
// Bytes are read in steps, so a garbage length costs no more memory than the stream holds.
constexpr std::size_t kStep = 1 << 20;

// A sanitizer build of the helper reserves terabytes of shadow address space at start and
// aborts under an address-space limit; the helper is built with the same flags as this file.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

// Assembles a little-endian value: bytes 01 00 00 00 give 1, and 00 01 00 00 give 256. The top
// byte is cast first, so the shift by 24 happens in an unsigned type.
bool ReadU32(ByteSource &source, std::uint32_t &value)
{
    std::uint8_t bytes[4];
    if (!source.read(bytes, 4))
        return false;
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

// Grows the buffer by at most kStep (1 MiB) per round, so a declared length of 4 GB on a 10-byte
// stream allocates one step before the read fails. For example, size 2,500,000 is read as
// 1,048,576, then 1,048,576, then 402,848 bytes.
bool ReadBytes(ByteSource &source, std::uint32_t size, std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    while (bytes.size() < size) {
        const std::size_t at = bytes.size();
        const std::size_t step = std::min<std::size_t>(kStep, size - at);
        bytes.resize(at + step);
        if (!source.read(bytes.data() + at, step))
            return false;
    }
    return true;
}

// Fills error and returns Failed, so that each check can end with a single return.
RowResult Malformed(std::string &error, const std::string &what)
{
    error = "the rows of the old database are malformed (" + what + ")";
    return RowResult::Failed;
}

} // namespace

bool ReadRowStreamStart(ByteSource &source, std::string &error)
{
    std::uint8_t magic[kMagicBytes];
    if (!source.read(magic, kMagicBytes) || std::memcmp(magic, kMagic, kMagicBytes) != 0) {
        error = "the rows of the old database are malformed (no start)";
        return false;
    }
    return true;
}

// One call reads one part: 'E' ends the stream, 'X' passes the helper's own failure text into
// error, and 'R' is a row. Any other tag or a short read is malformed. The row is cleared first,
// so fields of an earlier row never survive an End or a Failed.
RowResult ReadStreamRow(ByteSource &source, LegacyRow &row, std::string &error)
{
    row.clear();
    std::uint8_t tag = 0;
    if (!source.read(&tag, 1))
        return Malformed(error, "cut short");
    if (tag == 'E')
        return RowResult::End;
    if (tag == 'X') {
        std::uint32_t length = 0;
        std::vector<std::uint8_t> message;
        if (!ReadU32(source, length) || length > kLongestMessage
            || !ReadBytes(source, length, message))
            return Malformed(error, "a failure without its text");
        error.assign(message.begin(), message.end());
        return RowResult::Failed;
    }
    if (tag != 'R')
        return Malformed(error, "an unknown part");
    std::uint32_t count = 0;
    // The count is checked before the resize, so a huge count cannot allocate.
    if (!ReadU32(source, count) || count > kMostFields)
        return Malformed(error, "a field count");
    row.resize(count);
    for (LegacyField &field : row) {
        std::uint8_t kind = 0;
        std::uint32_t length = 0;
        // Kinds above DateTime (3) are rejected before the byte is cast to the enum.
        if (!source.read(&kind, 1) || kind > LegacyField::DateTime
            || !ReadU32(source, field.declared) || !ReadU32(source, length)
            || length > kLongestField)
            return Malformed(error, "a field header");
        field.kind = static_cast<LegacyField::Kind>(kind);
        // A Null field must carry no bytes, and every kind but Binary must declare exactly its
        // length. A Binary field may declare something other than what is sent, for example
        // declared 5000 with 4096 bytes.
        if ((field.kind == LegacyField::Null && length != 0)
            || (field.kind != LegacyField::Binary && field.declared != length))
            return Malformed(error, "a field length");
        if (!ReadBytes(source, length, field.bytes))
            return Malformed(error, "cut short");
    }
    return RowResult::Row;
}

// Reads from the span at the owner's position m_at. The position is held by reference, so progress
// survives between next() calls even though each call builds a new Bytes.
class MemoryRowSource::Bytes final : public ByteSource
{
public:
    Bytes(std::span<const std::uint8_t> stream, std::size_t &at)
        : m_stream(stream)
        , m_at(at)
    { }
    bool read(std::uint8_t *data, std::size_t size) override
    {
        // The check subtracts instead of adding size to m_at, so it cannot overflow. m_at never
        // passes the stream's size because it only grows after this check.
        if (size > m_stream.size() - m_at)
            return false;
        std::memcpy(data, m_stream.data() + m_at, size);
        m_at += size;
        return true;
    }

private:
    std::span<const std::uint8_t> m_stream;
    std::size_t &m_at;
};

MemoryRowSource::MemoryRowSource(std::span<const std::uint8_t> stream)
    : m_stream(stream)
{ }

RowResult MemoryRowSource::next(LegacyRow &row, std::string &error)
{
    Bytes bytes(m_stream, m_at);
    if (!m_started) {
        m_started = true;
        if (!ReadRowStreamStart(bytes, error))
            return RowResult::Failed;
    }
    return ReadStreamRow(bytes, row, error);
}

class HelperRowSource::Pipe final : public ByteSource
{
public:
    explicit Pipe(HelperRowSource &owner)
        : m_owner(owner)
    { }
    // Forwards to the owner's read, which applies the quiet timeout.
    bool read(std::uint8_t *data, std::size_t size) override { return m_owner.read(data, size); }

private:
    HelperRowSource &m_owner;
};

HelperRowSource::HelperRowSource(std::string helperPath, std::string path, std::string table,
                                 std::chrono::milliseconds quiet)
    : m_helper(std::move(helperPath))
    , m_path(std::move(path))
    , m_table(std::move(table))
    , m_quiet(quiet)
{ }

HelperRowSource::~HelperRowSource()
{
    stop();
}

// The pipe is made with O_CLOEXEC, so the helper does not inherit the read end after exec. The
// dup2 copy onto stdout does not carry that flag, so the write end stays open in the helper.
bool HelperRowSource::start(std::string &error)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Everything the child needs is made before the fork: it only redirects, limits and execs.
    const char *const argv[] = {m_helper.c_str(), m_path.c_str(), m_table.c_str(), nullptr};
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = fork();
    // The child sends stdout to the pipe, and stdin and stderr to /dev/null when it opened. If
    // execv fails, _exit(127) ends the child without running the parent's exit handlers or
    // flushing its stdio buffers.
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        // A runaway read of a hostile file stops at 2 GB of memory and two minutes of work.
        if (kLimitAddressSpace) {
            const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
            setrlimit(RLIMIT_AS, &memory);
        }
        // 120 seconds of CPU time, as both the soft and the hard limit.
        const rlimit cpu{120, 120};
        setrlimit(RLIMIT_CPU, &cpu);
        execv(argv[0], const_cast<char *const *>(argv));
        _exit(127);
    }
    // The parent closes its copies of /dev/null and of the write end. Without this, read would
    // never see 0 after the helper exits.
    if (devNull >= 0)
        close(devNull);
    close(fds[1]);
    if (pid < 0) {
        error = std::strerror(errno);
        close(fds[0]);
        return false;
    }
    m_pid = pid;
    m_fd = fds[0];
    return true;
}

// Closes the read end first. If the child has not exited yet (WNOHANG returns 0), it is sent
// SIGKILL and waited for, so no zombie is left. A second call does nothing, since both fields are
// reset to -1.
void HelperRowSource::stop()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
}

// Loops until all size bytes have arrived. Each poll waits up to m_quiet, and a timeout or a poll
// error returns false. EINTR retries, and a read of 0 means the helper closed its stdout.
bool HelperRowSource::read(std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        pollfd waiting{m_fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(m_quiet.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false; // the helper hangs
        const ssize_t got = ::read(m_fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

RowResult HelperRowSource::next(LegacyRow &row, std::string &error)
{
    if (m_ended)
        return RowResult::End;
    Pipe pipe(*this);
    if (!m_started) {
        m_started = true;
        // The helper is started only on the first next().
        if (!start(error) || !ReadRowStreamStart(pipe, error)) {
            stop();
            return RowResult::Failed;
        }
    }
    const RowResult result = ReadStreamRow(pipe, row, error);
    // End and Failed both stop the helper and set m_ended, so later calls return End without
    // touching it.
    if (result != RowResult::Row) {
        m_ended = true;
        stop();
    }
    return result;
}

std::string LegacyHelperPath()
{
    std::error_code ec;
    // Finds the running program through /proc/self/exe, which is Linux-specific, and names the
    // helper in the same folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "vmk-jet-rows").string();
}

} // namespace vmk
