/*
 * Rebuilds a damaged catalogue into a new file without writing the input. VMK_RecoverDatabase
 * resets the counts and turns exceptions into error lines around Recover. Recover opens the input
 * read-only through InputFile and creates the output under a work path. It then recovers columns
 * and options from the header chain via AssembleHeaderImage and HeaderRecovery, or installs
 * defaults if the user agrees. After that, RecordRecovery scans every block for directory blocks
 * and copies each valid photo or layout record, with its column attributes and stored files. Every
 * message passes through Lines, which cleans it with ShownText and counts the errors. Finally, the
 * finish step flushes the output and renames it into place only when all writes succeeded.
 */
#include "catalogue/Recovery.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Defaults.h"
#include "platform/BlockDevice.h"
#include "platform/Progress.h"
#include "platform/Text.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"
#include "store/ChainChecks.h"
#include "store/FormatText.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <new>
#include <unordered_set>

namespace vmk {

using namespace store;

namespace {

constexpr std::size_t kScanRun = 256; // blocks read at once in the scan (1 MB)
constexpr std::size_t kEntryNameOffset = 58; // where a head entry usually holds the name
// Offsets within the header image. The 16-bit fields at 8 and 10 give where the column records and
// the option count start. 104 is where the options begin when the column offset is 0, and it is
// also the smallest image HeaderRecovery accepts.
constexpr std::size_t kColumnOffsetAt = 8;
constexpr std::size_t kOptionCountOffsetAt = 10;
constexpr std::size_t kFirstColumnAt = 104;

// Reported by AssembleHeaderImage whenever a header block cannot be read.
constexpr const char *kNoHeader =
    "Unable to retrieve database options and column information for database ";
constexpr const char *kBlockOverflow =
    "Unrecoverable error - Database Options and Column Info cannot be recovered - Block overflow";

// The damaged file, opened read-only: nothing here can write it.
class InputFile final : public BlockSource
{
public:
    // If the length cannot be found, m_blocks stays 0, so every later readRun fails.
    // RecordRecovery also checks lengthKnown() and stops before scanning.
    bool open(const std::string &path)
    {
        std::string error;
        std::uint64_t length = 0;
        if (!m_device.open(path, BlockDevice::Access::ReadOnly, error))
            return false;
        m_lengthKnown = m_device.length(length, error);
        // Block numbers are 32-bit: nothing past them can belong to the catalogue.
        m_blocks = std::min<std::uint64_t>(length / kBlockBytes, 0xFFFFFFFFu);
        return true;
    }
    bool lengthKnown() const { return m_lengthKnown; }
    std::uint64_t blockCount() const override { return m_blocks; }
    // Goes through readRun, so a single block is bounds-checked the same way as a run.
    bool readBlock(std::uint32_t n, Block &block) override { return readRun(n, block.data(), 1); }
    bool acceptsOldCopyBehind() const override { return true; } // the photo is whole
    // Fails as a whole when the run reaches past the last block or the read fails. Callers then
    // retry block by block where they need to.
    bool readRun(std::uint64_t first, std::uint8_t *data, std::size_t count)
    {
        std::string error;
        return first + count <= m_blocks && m_device.read(first, data, count, error);
    }

private:
    BlockDevice m_device;
    std::uint64_t m_blocks = 0;
    bool m_lengthKnown = false;
};

// The two lists, with every line made safe to show and the errors counted.
class Lines
{
public:
    // Keeps references only, so lists and counts must outlive the Lines object.
    Lines(RecoveryLists &lists, RecoveryCounts &counts)
        : m_lists(lists)
        , m_counts(counts)
    { }
    void status(const std::string &line) { m_lists.status(ShownText(line)); }
    // Only error lines add to the error count; status lines do not.
    void error(const std::string &line)
    {
        ++m_counts.errors;
        m_lists.error(ShownText(line));
    }

private:
    RecoveryLists &m_lists;
    RecoveryCounts &m_counts;
};

// The format with each "%s" replaced by the next text, in order.
std::string Text(std::string_view format, std::initializer_list<std::string_view> texts)
{
    std::string out;
    auto next = texts.begin();
    for (std::size_t at = 0; at < format.size();) {
        const std::size_t mark = format.find("%s", at);
        // When no mark is left, substr with npos takes the rest of the format.
        out += format.substr(at, mark == std::string_view::npos ? mark : mark - at);
        if (mark == std::string_view::npos)
            break;
        if (next != texts.end())
            out += *next++;
        at = mark + 2;
    }
    return out;
}

std::string Text(std::string_view format, std::string_view a)
{
    return Text(format, {a});
}

std::string Text(std::string_view format, std::string_view a, std::string_view b)
{
    return Text(format, {a, b});
}

// The header record image through the header chain, checked as the store checks it at open.
bool AssembleHeaderImage(InputFile &input, Lines &lines, std::vector<std::uint8_t> &image)
{
    Block block;
    if (!input.readBlock(0, block)) {
        lines.error(kNoHeader);
        return false;
    }
    std::size_t length = GetU16(block.data() + kHeaderLengthOffset);
    // A stored length of 0 means the default header length.
    if (length == 0)
        length = kDefaultHeaderLength;
    image.assign(length, 0);
    std::size_t copied = std::min(length, kBlockBytes);
    std::memcpy(image.data(), block.data(), copied);
    std::uint32_t next = GetU32(block.data() + kNextOffset);
    // Every step copies at least one byte of a 16-bit length, so the walk is bounded.
    while (next != 0) {
        // A further link after the image is already full means the chain is longer than its own
        // length.
        if (copied >= length) {
            lines.error("Invalid database format");
            return false;
        }
        if (!input.readBlock(next, block)) {
            lines.error(kNoHeader);
            return false;
        }
        if (std::memcmp(block.data(), kHeaderSignature, 4) != 0) {
            lines.error("Invalid database format - Bad Header Record");
            return false;
        }
        const std::size_t part = std::min(kHeaderDataBytes, length - copied);
        std::memcpy(image.data() + copied, block.data() + kHeaderDataOffset, part);
        copied += part;
        next = GetU32(block.data() + kNextOffset);
    }
    return true;
}

// True when the fixed-size field holds a NUL, that is, when its text ends inside the field.
bool FieldHasNul(const std::uint8_t *field, std::size_t size)
{
    return std::memchr(field, 0, size) != nullptr;
}

class HeaderRecovery
{
public:
    // Holds a view of the image, so the image must outlive the object.
    HeaderRecovery(std::span<const std::uint8_t> image, Catalogue &output, Lines &lines)
        : m_image(image)
        , m_output(output)
        , m_lines(lines)
    { }

    // Columns are recovered first, and options are tried only after they succeed. A failure in the
    // options is reported but still lets run() return true.
    bool run()
    {
        if (m_image.size() < kFirstColumnAt) {
            m_lines.error("Unrecoverable error - Column info cannot be recovered");
            return false;
        }
        std::size_t columnAt = GetU16(m_image.data() + kColumnOffsetAt);
        std::size_t countAt = GetU16(m_image.data() + kOptionCountOffsetAt);
        // With a zero column offset, the columns are found by walking past the options, so they
        // can be located only if every option decodes.
        if (columnAt == 0) {
            // The older order: the options at 104, the columns right after them.
            countAt = kFirstColumnAt;
            if (!endOfOptions(countAt, columnAt)) {
                m_lines.error("Unrecoverable error - Column info cannot be recovered");
                return false;
            }
        }
        // The first column record must at least have room for its 16-bit length.
        if (m_image.size() < columnAt + 2) {
            m_lines.error("Unrecoverable error - Column info cannot be recovered");
            return false;
        }
        if (!recoverColumns(columnAt))
            return false;
        m_lines.status("Recovered Column Information");
        recoverOptions(countAt);
        return true;
    }

private:
    // Where the option records that start with the count at countAt end; false when they
    // cannot all be read.
    bool endOfOptions(std::size_t countAt, std::size_t &end) const
    {
        // The count is a 4-byte value. DecodeOption returns each record's size, or 0 when a record
        // cannot be decoded.
        if (countAt + 4 > m_image.size())
            return false;
        std::size_t at = countAt + 4;
        const std::uint32_t count = GetU32(m_image.data() + countAt);
        // Every record is at least 30 bytes, so the loop ends within the image.
        for (std::uint32_t i = 0; i < count; ++i) {
            DatabaseOption option;
            const std::size_t size = DecodeOption(m_image.subspan(at), option);
            if (size == 0)
                return false;
            at += size;
        }
        end = at;
        return true;
    }

    // Column records are 16-bit length-prefixed and ended by a zero length. A broken length or an
    // overrun stops the walk. A column that recoverColumn merely leaves out does not.
    bool recoverColumns(std::size_t at)
    {
        // Each record is 155 bytes of an image of at most 65535: the walk is bounded.
        while (true) {
            if (at + 2 > m_image.size()) {
                m_lines.error(kBlockOverflow);
                return false;
            }
            const std::size_t length = GetU16(m_image.data() + at);
            if (length == 0)
                return true;
            if (length != kColumnRecordBytes) {
                m_lines.error("Unrecoverable error - Column size info cannot be recovered");
                return false;
            }
            if (at + kColumnRecordBytes > m_image.size()) {
                m_lines.error(kBlockOverflow);
                return false;
            }
            if (!recoverColumn(m_image.data() + at))
                return false;
            at += kColumnRecordBytes;
        }
    }

    bool recoverColumn(const std::uint8_t *record)
    {
        // Byte 21 is checked against kTwoFieldBoth, the highest value accepted.
        if (record[21] > kTwoFieldBoth) {
            m_lines.error("Unrecoverable error - Column type info cannot be recovered");
            return false;
        }
        // Every fixed text field must end with a NUL inside its own bytes before the record is
        // decoded: 16 bytes at 4, 123 and 139, and 50 bytes at 23 and 73.
        if (!FieldHasNul(record + 23, 50) || !FieldHasNul(record + 73, 50)) {
            m_lines.error("Unrecoverable error - Column format string info is invalid");
            return false;
        }
        if (!FieldHasNul(record + 4, 16) || !FieldHasNul(record + 123, 16)
            || !FieldHasNul(record + 139, 16)) {
            m_lines.error("Unrecoverable error - Column name/fieldname info is invalid");
            return false;
        }
        ColumnDefinition column;
        if (!DecodeColumnRecord(
                std::span<const std::uint8_t, kColumnRecordBytes>(record, kColumnRecordBytes),
                column)) {
            m_lines.error("Unrecoverable error - Column name/fieldname info is invalid");
            return false;
        }
        // Repair runs before the checks below, so an empty name or format has its default when it
        // is validated and reported.
        repair(column);

        // The output must stay a catalogue our own reader accepts: a column it would refuse
        // is reported and left out, and recovery goes on with the next one.
        ColumnList &columns = m_output.columns();
        std::string reason;
        // The checks run in order and only the first failure is reported. In every case the
        // function returns true, so the walk continues with the next record.
        if (columns.size() == kMaxColumns) {
            m_lines.error(
                Text("Column %s is beyond the 15 columns a database can hold - not recovered",
                     column.name));
        } else if (column.identifier == 0 || column.identifier == 255) {
            m_lines.error(Text("Column %s has an invalid identifier - not recovered", column.name));
        } else if (std::any_of(columns.begin(), columns.end(), [&](const ColumnDefinition &c) {
                       return c.identifier == column.identifier;
                   })) {
            m_lines.error(Text("Column %s has the identifier of another column - not recovered",
                               column.name));
        } else if (std::any_of(columns.begin(), columns.end(),
                               [&](const ColumnDefinition &c) { return c.name == column.name; })) {
            m_lines.error(
                Text("Column %s has the name of another column - not recovered", column.name));
        } else if (!ValidateHeader(ColumnList{column}, DatabaseOptions{}, reason)) {
            m_lines.error(Text("Column %s cannot be recovered - %s", column.name, reason));
        } else {
            m_lines.status(Text("Recovered column information for %s", column.name));
            columns.push_back(std::move(column));
        }
        return true;
    }

    // An empty name becomes "Col N", where N is the number of columns already accepted plus one;
    // with two accepted, it becomes "Col 3". Defaults for date/time and two-field formats and for
    // field names are reported as errors. A plain column's missing formats become "%1" silently. A
    // date/time column never gets an input format.
    void repair(ColumnDefinition &column)
    {
        // Taken before any field is changed, so the defaults below follow the decoded type.
        const bool twoField = column.isTwoField();
        if (column.name.empty()) {
            const std::string position = std::to_string(m_output.columns().size() + 1);
            column.name = "Col " + position;
            m_lines.error(Text("Column name is missing - Minimal default created(Col %s), Edit "
                               "Column properties and fix",
                               position));
        }
        if (column.displayFormat.empty()) {
            if (column.type == kDateTime || twoField) {
                column.displayFormat = column.type == kDateTime
                    ? "%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p"
                    : "%1%c12\" \"%2%s\", \"";
                m_lines.error(Text("Display format string for %s column is missing - Minimal "
                                   "default created, Edit Column properties and fix",
                                   column.name));
            } else {
                column.displayFormat = "%1";
            }
        }
        if (column.inputFormat.empty() && column.type != kDateTime) {
            if (twoField) {
                column.inputFormat = "%2%c12\",\"%c1\" \"%1";
                m_lines.error(Text("Input format string for %s column is missing - Minimal "
                                   "default created, Edit Column properties and fix",
                                   column.name));
            } else {
                column.inputFormat = "%1";
            }
        }
        constexpr const char *kFieldMissing = "Field name for %s column is missing - Minimal "
                                              "default created, Edit Column properties and fix";
        if (column.field1.empty()) {
            column.field1 = "Field 1";
            m_lines.error(Text(kFieldMissing, column.name));
        }
        if (column.field2.empty() && twoField) {
            column.field2 = "Field 2";
            m_lines.error(Text(kFieldMissing, column.name));
        }
    }

    // Each record starts with a kind byte and a size byte, and the kind must be 0..2 with its
    // fixed size. The first bad record stops the rest, but options already set are kept. The
    // output header is written later by Recover.
    void recoverOptions(std::size_t at)
    {
        if (at + 4 > m_image.size()) {
            m_lines.error("Error - Database Options cannot be recovered - Block overflow");
            return;
        }
        const std::uint32_t count = GetU32(m_image.data() + at);
        at += 4;
        // Every accepted record is at least 30 bytes, so the loop ends within the image.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (at + 2 > m_image.size()) {
                m_lines.error("Error - Database Options cannot be recovered - Block overflow");
                return;
            }
            const std::uint8_t kind = m_image[at];
            const std::size_t size = m_image[at + 1];
            if (kind > 2) {
                m_lines.error("Error - Database Options info is not valid, cannot be recovered");
                return;
            }
            constexpr std::size_t kSizes[3] = {30, 76, 108};
            if (size != kSizes[kind]) {
                m_lines.error("Error - Database Options cannot be recovered");
                return;
            }
            if (at + size > m_image.size()) {
                m_lines.error("Error - Database Options cannot be recovered - Block overflow");
                return;
            }
            DatabaseOption option;
            // The decoded size must equal the declared size exactly, not merely fit inside it.
            if (DecodeOption(m_image.subspan(at, size), option) != size) {
                m_lines.error("Error - Database Options info is not valid, cannot be recovered");
                return;
            }
            // Set without writing, and never mirrored into the settings: the output catalogue
            // is not the program's open database.
            switch (option.kind) {
            case OptionKind::Integer:
                m_output.SetIntOption(option.name, option.integer, HeaderWrite::Later);
                break;
            case OptionKind::Array:
                m_output.SetArrayOption(option.name, option.array, HeaderWrite::Later);
                break;
            case OptionKind::Text:
                m_output.SetTextOption(option.name, option.text, HeaderWrite::Later);
                break;
            }
            at += size;
        }
        m_lines.status("Recovered Database Options");
    }

    std::span<const std::uint8_t> m_image;
    Catalogue &m_output;
    Lines &m_lines;
};

// The text at entry offset 58 (where a head entry usually holds the record's name).
std::string EntryText(const std::uint8_t *entry)
{
    // strnlen stops at the end of the entry when the text has no NUL.
    const auto *text = reinterpret_cast<const char *>(entry + kEntryNameOffset);
    const std::size_t room = kEntryBytes - kEntryNameOffset;
    return DecodeStoredText(std::string_view(text, strnlen(text, room)));
}

class RecordRecovery
{
public:
    RecordRecovery(InputFile &input, BlockFile &output, const ColumnList &columns, Lines &lines,
                   Progress &progress, RecoveryCounts &counts)
        : m_input(input)
        , m_output(output)
        , m_columns(columns)
        , m_lines(lines)
        , m_progress(progress)
        , m_counts(counts)
    { }

    // Blocks are read in runs of kScanRun. When a run fails, each of its blocks is read again
    // alone, so one unreadable block loses only itself. Cancellation is checked before every
    // block.
    RecoveryResult run()
    {
        if (!m_input.lengthKnown()) {
            m_lines.error(
                "Unrecoverable error - Unable to determine database length - Unable to continue");
            return RecoveryResult::Stopped;
        }
        const std::uint64_t blocks = m_input.blockCount();
        std::vector<std::uint8_t> run(kScanRun * kBlockBytes);
        for (std::uint64_t first = 0; first < blocks; first += kScanRun) {
            // The last run is shorter. For example, 600 blocks are read as 256, 256 and 88.
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(kScanRun, blocks - first));
            const bool whole = m_input.readRun(first, run.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                if (m_progress.cancelled())
                    return RecoveryResult::Cancelled;
                // Fits in 32 bits because InputFile caps the block count at 0xFFFFFFFF.
                const auto n = static_cast<std::uint32_t>(first + i);
                std::uint8_t *bytes = run.data() + i * kBlockBytes;
                if (!whole && !m_input.readRun(n, bytes, 1)) {
                    m_lines.error(FormatText(
                        "Unrecoverable error - Unable to read directory block %d", int(n)));
                    continue;
                }
                // Only blocks starting with "Dir" are examined as directory blocks.
                if (std::memcmp(bytes, "Dir", 3) != 0)
                    continue;
                Block block;
                std::memcpy(block.data(), bytes, kBlockBytes);
                // examine stops either on cancellation or on a failed output write. writeFailed
                // tells the two apart.
                if (!examine(n, block))
                    return m_output.writeFailed() ? RecoveryResult::Stopped
                                                  : RecoveryResult::Cancelled;
            }
        }
        return RecoveryResult::Completed;
    }

private:
    // Every entry is checked for links inside the file before its status is looked at. Only photo
    // and layout entries that also pass CheckHeadEntry are recovered.
    bool examine(std::uint32_t n, const Block &block)
    {
        for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
            if (m_progress.cancelled())
                return false;
            const std::uint8_t *entry = block.data() + EntryOffset(i);
            if (GetU32(entry + kEntryContBlock) >= m_input.blockCount()
                || entry[kEntryContIndex] >= kEntriesPerBlock) {
                m_lines.error(
                    FormatText("Directory Entry is invalid, Block No=%d,Index=%d", int(n), int(i)));
                continue;
            }
            if (entry[0] != kStatusPhoto && entry[0] != kStatusLayout)
                continue;
            std::string reason;
            if (!CheckHeadEntry(m_input, block.data(), n, i, reason)) {
                m_lines.error(Text("Directory Entry(%s) is invalid, ", EntryText(entry))
                              + FormatText("Block No=%d,Index=%d", int(n), int(i)));
                continue;
            }
            recoverRecord(block, i);
            if (m_output.writeFailed())
                return false; // the output is lost: nothing more can be kept
        }
        return true;
    }

    // The attribute blob from the head entry and its continuation entries, whose chain has
    // been checked (every link inside the file, every index below 29, bounded length).
    bool loadAttributes(const Block &directory, unsigned index, std::vector<Attribute> &attributes)
    {
        const std::uint8_t *head = directory.data() + EntryOffset(index);
        // The blob starts at the head's blob offset with its own 16-bit total, so the copied blob
        // includes that length field. The head supplies up to kHeadBlobBytes and each continuation
        // up to kContBlobBytes.
        const std::size_t total = GetU16(head + kEntryBlobOffset);
        std::vector<std::uint8_t> blob(total);
        std::size_t copied = std::min(total, kHeadBlobBytes);
        std::copy_n(head + kEntryBlobOffset, copied, blob.begin());
        std::uint32_t next = GetU32(head + kEntryContBlock);
        unsigned nextIndex = head[kEntryContIndex];
        Block block;
        // Every step adds at least one byte of a 16-bit total.
        while (copied < total) {
            // A zero link before the blob is complete means the chain ended early, and the record
            // gets no attributes.
            if (next == 0 || nextIndex >= kEntriesPerBlock || !m_input.readBlock(next, block))
                return false;
            const std::uint8_t *entry = block.data() + EntryOffset(nextIndex);
            const std::size_t part = std::min(total - copied, kContBlobBytes);
            std::memcpy(blob.data() + copied, entry + kContBlobOffset, part);
            copied += part;
            next = GetU32(entry + kEntryContBlock);
            nextIndex = entry[kEntryContIndex];
        }
        // A total under 2 cannot hold its own length, so it is refused.
        return total >= 2 && DecodeAttributeBlob(blob, attributes);
    }

    // One stored file of the input as a memory block (the count, then the bytes) and its time
    // stamp. The chain has been checked: signatures, back links, inside the file.
    bool readStoredFile(std::uint32_t first, std::vector<std::uint8_t> &memory, std::uint32_t &time,
                        std::string &error)
    {
        memory.clear();
        Block block;
        std::uint64_t steps = 0;
        // steps bounds the walk by the file's block count, so a chain that loops back on itself
        // still ends with an error.
        for (std::uint32_t n = first; n != 0; ++steps) {
            if (steps >= m_input.blockCount() || !m_input.readBlock(n, block)) {
                error = FormatText("Unable to read stored file block %d", int(n));
                return false;
            }
            const std::size_t length = GetU16(block.data() + kFileDataLength);
            if (length > kFileDataBytes) {
                error = FormatText("Stored file block %d has an invalid data length", int(n));
                return false;
            }
            // The time stamp comes from the first block of the chain only.
            if (steps == 0)
                time = GetU32(block.data() + kFileTime);
            memory.insert(memory.end(), block.begin() + kFileDataOffset,
                          block.begin() + static_cast<std::ptrdiff_t>(kFileDataOffset + length));
            n = GetU32(block.data() + kNextOffset);
        }
        // The size is checked to be at least 4 before subtracting, so the test cannot wrap. The
        // collected bytes must hold the 4-byte count plus at least that many bytes.
        if (memory.size() < 4 || memory.size() - 4 < GetU32(memory.data())) {
            error = FormatText("Stored file starting at block %d is shorter than its length",
                               int(first));
            return false;
        }
        // Trims the padding of the last block. For example, a count of 10 with 20 bytes collected
        // leaves 14.
        memory.resize(std::size_t{GetU32(memory.data())} + 4);
        return true;
    }

    void recoverRecord(const Block &directory, unsigned index)
    {
        const std::uint8_t *entry = directory.data() + EntryOffset(index);
        DirectoryInfo input;
        const Attribute *nameAttribute = nullptr;
        if (loadAttributes(directory, index, input.attributes))
            nameAttribute = input.findAttribute(kFileNameAttribute);
        // If the attributes cannot be loaded, nameAttribute stays null and the name is empty, so
        // the record is reported and skipped.
        const std::string name = nameAttribute ? TextOfValue(nameAttribute->value) : std::string();
        if (name.empty()) {
            m_lines.error(Text("%s has unrecoverable directory data, recovery of photos continuing",
                               EntryText(entry)));
            return;
        }
        const bool isLayout = entry[0] == kStatusLayout;
        const std::string kind = isLayout ? "Layout" : "Photo";
        // Photos and layouts have separate name sets, so a photo and a layout may share a name.
        // Within one kind, the first record found wins.
        auto &recovered = isLayout ? m_layoutNames : m_photoNames;
        if (recovered.contains(name)) {
            m_lines.error(Text("%s filename = %s is a duplicate and not recovered", kind, name));
            return;
        }
        std::string reason;
        if (!copy(input, entry, name, isLayout, reason)) {
            m_lines.error(
                Text("%s filename = %s was not successfully recovered - %s", {kind, name, reason}));
            return;
        }
        recovered.insert(name);
        // Counted only after copy succeeded, so the counts match the records in the output.
        ++(isLayout ? m_counts.layouts : m_counts.photos);
        m_lines.status(Text("%s filename = %s was successfully recovered", kind, name));
    }

    bool copy(const DirectoryInfo &input, const std::uint8_t *entry, const std::string &name,
              bool isLayout, std::string &reason)
    {
        // Only attributes of the recovered columns and the original type are copied; any other
        // attribute is dropped. The record is written before its stored files are added.
        DirectoryInfo *record = m_output.VMK_AddRecord(name, isLayout);
        if (!record) {
            reason = m_output.lastError();
            return false;
        }
        // Deletes the new record and returns false, so every failure below leaves no partial
        // record in the output.
        const auto undo = [&](std::string text) {
            reason = std::move(text);
            m_output.VMK_DeleteRecord(record);
            return false;
        };
        for (const ColumnDefinition &column : m_columns) {
            const Attribute *value = input.findAttribute(column.attributeName());
            if (value && !m_output.SetAttribute(value->name, value->value, *record, false))
                return undo(m_output.lastError());
        }
        if (const Attribute *type = input.findAttribute(kOriginalTypeAttribute);
            type && !m_output.SetAttribute(type->name, type->value, *record, false))
            return undo(m_output.lastError());
        if (!m_output.VMK_WriteRecord(*record))
            return undo(m_output.lastError());
        // Reused for each slot; readStoredFile clears it first.
        std::vector<std::uint8_t> memory;
        // Slots are copied in the order 4, 3, 2, 1, 5. A slot whose first block is 0 holds no
        // file.
        for (const int slot : {4, 3, 2, 1, 5}) {
            const std::uint32_t first = GetU32(entry + SlotOffset(slot));
            if (first == 0)
                continue;
            std::uint32_t time = 0;
            std::string error;
            if (!readStoredFile(first, memory, time, error))
                return undo(error);
            if (!m_output.VMK_PutFile(slot, memory, *record, time))
                return undo(m_output.lastError());
        }
        return true;
    }

    InputFile &m_input;
    BlockFile &m_output;
    const ColumnList &m_columns;
    Lines &m_lines;
    Progress &m_progress;
    RecoveryCounts &m_counts;
    // Names already recovered, one set per kind, used by the duplicate check in recoverRecord.
    std::unordered_set<std::string> m_photoNames;
    std::unordered_set<std::string> m_layoutNames;
};

// Any block starting with kDirectorySignature counts. A run that cannot be read is skipped whole,
// without a retry block by block. Cancelling returns false, which makes Recover stop.
bool HasDirectoryBlock(InputFile &input, Progress &progress)
{
    std::vector<std::uint8_t> run(kScanRun * kBlockBytes);
    for (std::uint64_t first = 0; first < input.blockCount(); first += kScanRun) {
        if (progress.cancelled())
            return false;
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(kScanRun, input.blockCount() - first));
        if (!input.readRun(first, run.data(), count))
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            if (std::memcmp(run.data() + i * kBlockBytes, kDirectorySignature, 4) == 0)
                return true;
        }
    }
    return false;
}

RecoveryResult Recover(const std::string &inputPath, const std::string &outputPath, Lines &lines,
                       UserPrompt &prompt, SettingsStore &settings, Progress &progress,
                       RecoveryCounts &counts, std::shared_ptr<BlockDevice::FaultPoint> outputFault)
{
    std::error_code ec;
    if (!std::filesystem::exists(inputPath, ec)) {
        lines.error("Database does not exist");
        return RecoveryResult::Stopped;
    }
    InputFile input;
    if (!input.open(inputPath)) {
        lines.error("Unable to open input library");
        return RecoveryResult::Stopped;
    }
    lines.status("Successfully opened input library");
    Block block0;
    // The input counts as a catalogue only when block 0 can be read and starts with "VMK".
    const bool identified = input.readBlock(0, block0) && std::memcmp(block0.data(), "VMK", 3) == 0;
    if (!identified) {
        lines.error("VMK database identifier is not valid");
        // The records are found by scanning for directory blocks, so a lost first block loses
        // only the columns; a file without any directory block is no catalogue at all.
        if (!HasDirectoryBlock(input, progress))
            return RecoveryResult::Stopped;
    }

    // The output is written under a name of its own and takes its name once it is whole and on
    // the disk: a run stopped anywhere (a crash, a power cut, a full disk) leaves no half-made
    // output, and the next run replaces what the stopped one left.
    if (std::filesystem::exists(outputPath, ec)) {
        // An existing output is never overwritten or merged into.
        lines.error(std::string("Unable to open and create output database- ")
                    + BlockFile::kAlreadyExists);
        return RecoveryResult::Stopped;
    }
    const std::string work = RecoveryWorkPath(outputPath);
    // Removes a work file left by an earlier stopped run.
    std::filesystem::remove(work, ec);
    BlockFile file(prompt);
    file.setFaultPoint(std::move(outputFault));
    if (!file.VMK_OpenDatabase(work, true)) {
        lines.error("Unable to open and create output database- " + file.lastError());
        // A file made and then not written (a full disk) is no catalogue: it goes again.
        if (file.createdFile())
            std::filesystem::remove(work, ec);
        return RecoveryResult::Stopped;
    }
    // Not the program's open database: its options never reach the settings.
    Catalogue output(file, settings, SettingsMirror::Off);
    lines.status("Successfully opened output library");
    // Every exit after the output is opened passes through here. The output is kept only when no
    // write failed and the flush succeeds, even when the result is Stopped or Cancelled. Otherwise
    // the work file is removed and Stopped is returned. lastError is read before close.
    const auto finish = [&](RecoveryResult result) {
        const bool whole = !file.writeFailed() && file.flush();
        std::string error = file.lastError();
        output.close();
        if (whole && RenameDurably(work, outputPath, error))
            return result;
        lines.error("Unable to write the output database, nothing was kept - " + error);
        std::filesystem::remove(work, ec);
        return RecoveryResult::Stopped;
    };

    std::vector<std::uint8_t> image;
    // Without the identifier the first block holds no header worth reading.
    const bool headerRecovered = identified && AssembleHeaderImage(input, lines, image)
        && HeaderRecovery(image, output, lines).run();
    if (!headerRecovered) {
        if (prompt.ask(std::string(kRecoveryColumnQuestion), PromptButtons::YesNo)
            != PromptAnswer::Yes)
            return finish(RecoveryResult::Stopped);
        // Drops any columns accepted before the failure, so the output has exactly the default
        // columns. Default options are added only when no option was recovered.
        output.columns().clear();
        output.AddDefaultColumns();
        if (output.options().all().empty() && !output.AddDefaultOptions())
            lines.error(output.lastError());
    }
    // A failed header write is reported, but the records are still scanned.
    if (!output.VMK_WriteHeader())
        lines.error("Unable to write the header of the output database - " + output.lastError());

    // Records carry over only attributes of these columns, that is, of the default columns when
    // defaults were installed.
    RecordRecovery records(input, file, output.columns(), lines, progress, counts);
    return finish(records.run());
}

} // namespace

std::string RecoveryWorkPath(const std::string &output)
{
    // For example, "a.vmk" is built as "a.vmk.recovering".
    return output + ".recovering";
}

// The first pass turns newline, carriage return and tab into spaces and drops other bytes below
// 0x20 and 0x7F. Bytes of 0x80 and above pass through. For example, "a\tb\x01" becomes "a b".
std::string ShownText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r' || c == '\t')
            shown += ' ';
        else if (byte >= 0x20 && byte != 0x7F)
            shown += c;
    }
    // C1 control characters (U+0080..U+009F) in the UTF-8 text, two bytes each.
    std::string result;
    result.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        // A lone 0xC2 at the very end is kept, since it has no second byte to test.
        if (byte == 0xC2 && i + 1 < shown.size()) {
            const auto next = static_cast<unsigned char>(shown[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        result += shown[i];
    }
    return result;
}

RecoveryResult VMK_RecoverDatabase(const std::string &input, const std::string &output,
                                   RecoveryLists &lists, UserPrompt &prompt,
                                   SettingsStore &settings, Progress &progress,
                                   RecoveryCounts *counts,
                                   std::shared_ptr<BlockDevice::FaultPoint> outputFault)
{
    RecoveryCounts local;
    // counts may be null, in which case a local tally is used and then discarded.
    RecoveryCounts &tally = counts ? *counts : local;
    // Reset so that a reused counts object shows only this run.
    tally = {};
    Lines lines(lists, tally);
    // Any exception from Recover becomes one error line, and the result is Stopped.
    try {
        return Recover(input, output, lines, prompt, settings, progress, tally,
                       std::move(outputFault));
    } catch (const std::bad_alloc &) {
        lines.error("Out of Memory");
    } catch (const std::exception &error) {
        lines.error(std::string("System Error during recovery\n") + error.what());
    }
    return RecoveryResult::Stopped;
}

} // namespace vmk
