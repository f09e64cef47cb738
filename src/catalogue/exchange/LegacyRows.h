#pragma once

// The rows of a version-3 catalogue's "Photos" table. The Jet file is read by the helper program
// vmk-jet-rows (mdbtools' libmdb, which is not safe on hostile files, so it never runs inside
// the programs); its rows come back as a stream whose every length is checked here:
//
//   "VMKROWS1"
//   per row:  'R', uint32 field count, then per field: uint8 kind, uint32 declared length,
//             uint32 length, the bytes          (little-endian)
//   at the end: 'E'; on failure instead: 'X', uint32 length, the message

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vmk {

struct LegacyField
{
    enum Kind : std::uint8_t { Null = 0, Text = 1, Binary = 2, DateTime = 3 };
    Kind kind = Null;
    // What a long binary field's header declares; for the others the length itself.
    std::uint32_t declared = 0;
    std::vector<std::uint8_t> bytes; // texts in UTF-8; DateTime as "MM/DD/YYYY HH:MM:SS"
};
using LegacyRow = std::vector<LegacyField>;

enum class RowResult { Row, End, Failed };

// Where rows come from: the helper program, or a stream in memory for tests.
class LegacyRowSource
{
public:
    virtual ~LegacyRowSource() = default;
    // The next row; Failed leaves the reason in error.
    virtual RowResult next(LegacyRow &row, std::string &error) = 0;
};

// Reads exactly the bytes asked for; false at the end or on failure.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual bool read(std::uint8_t *data, std::size_t size) = 0;
};

// The stream's parts, over any byte source: its start, and one row (or its end) after another.
bool ReadRowStreamStart(ByteSource &source, std::string &error);
RowResult ReadStreamRow(ByteSource &source, LegacyRow &row, std::string &error);

// A whole stream in memory.
class MemoryRowSource final : public LegacyRowSource
{
public:
    explicit MemoryRowSource(std::span<const std::uint8_t> stream);
    RowResult next(LegacyRow &row, std::string &error) override;

private:
    class Bytes;
    std::span<const std::uint8_t> m_stream;
    std::size_t m_at = 0;
    bool m_started = false;
};

// The rows of table in the Jet file at path, read by the helper program at helperPath, which is
// started without a shell. A helper that crashes, stops sending for longer than quiet or sends
// anything malformed fails the read, and is ended.
class HelperRowSource final : public LegacyRowSource
{
public:
    HelperRowSource(std::string helperPath, std::string path, std::string table,
                    std::chrono::milliseconds quiet = std::chrono::seconds(30));
    ~HelperRowSource() override;
    HelperRowSource(const HelperRowSource &) = delete;
    HelperRowSource &operator=(const HelperRowSource &) = delete;

    RowResult next(LegacyRow &row, std::string &error) override;

private:
    bool start(std::string &error);
    void stop();
    bool read(std::uint8_t *data, std::size_t size);
    class Pipe;

    std::string m_helper;
    std::string m_path;
    std::string m_table;
    std::chrono::milliseconds m_quiet;
    int m_fd = -1;
    int m_pid = -1;
    bool m_started = false;
    bool m_ended = false;
};

// The helper program beside the running program ("vmk-jet-rows" in the same folder).
std::string LegacyHelperPath();

} // namespace vmk
