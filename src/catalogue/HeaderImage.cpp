/*
 * Reads, checks and writes the header image that holds a database's column definitions and
 * options. The image starts with a 104-byte block whose u16 words at 8, 10 and 12 give the column
 * list offset, the option count offset and the total length. BuildHeaderImage writes the columns
 * at 104 and the options after them, while ParseHeaderImage also accepts the reverse order, marked
 * by a zero column offset. ValidateHeader checks the limits that the stored form and
 * ParseHeaderImage impose, so that what BuildHeaderImage writes can be read back.
 */
#include "catalogue/HeaderImage.h"

#include "catalogue/FieldText.h"
#include "store/StoreFormat.h"

#include <cstring>
#include <unordered_set>

namespace vmk {

namespace {

constexpr std::size_t kColumnOffsetAt = 8;
constexpr std::size_t kOptionCountOffsetAt = 10;
constexpr std::size_t kLengthAt = 12;
constexpr std::size_t kFirstColumnAt = 104;

// Column records follow one another from at, each led by a u16 length that must equal
// kColumnRecordBytes, and a length of 0 ends the list. Reading fails when a record runs past the
// image, when there are more than kMaxColumns records, or when an identifier is 0, 255 or
// repeated.
bool ReadColumns(std::span<const std::uint8_t> image, std::size_t at, ColumnList &columns)
{
    std::unordered_set<std::uint8_t> identifiers;
    while (true) {
        // Two bytes are needed even for the terminating zero length.
        if (at + 2 > image.size())
            return false;
        const std::uint16_t length = store::GetU16(image.data() + at);
        if (length == 0)
            return true;
        if (length != kColumnRecordBytes || at + kColumnRecordBytes > image.size()
            || columns.size() == kMaxColumns)
            return false;
        ColumnDefinition column;
        if (!DecodeColumnRecord(image.subspan(at).first<kColumnRecordBytes>(), column))
            return false;
        if (column.identifier == 0 || column.identifier == 255
            || !identifiers.insert(column.identifier).second)
            return false;
        columns.push_back(std::move(column));
        at += kColumnRecordBytes;
    }
}

// Reads the count at `at` and the records after it; end receives the offset after the last.
bool ReadOptions(std::span<const std::uint8_t> image, std::size_t at, DatabaseOptions &options,
                 std::size_t &end)
{
    if (at + 4 > image.size())
        return false;
    const std::uint32_t count = store::GetU32(image.data() + at);
    at += 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Every record takes at least 30 bytes, so a count the image cannot hold fails here.
        DatabaseOption option;
        const std::size_t size = DecodeOption(image.subspan(at), option);
        if (size == 0)
            return false;
        // set replaces an option of the same name in place, so a repeated name keeps its first
        // position and its last value.
        options.set(std::move(option));
        at += size;
    }
    // end is written only on success.
    end = at;
    return true;
}

} // namespace

bool ParseHeaderImage(std::span<const std::uint8_t> image, ColumnList &columns,
                      DatabaseOptions &options, std::string &error)
{
    // Both outputs are cleared here and again on failure, so a caller never sees a partial header.
    columns.clear();
    options.clear();
    // Anything shorter than the fixed block plus 4 bytes is rejected as invalid column
    // information.
    if (image.size() < kFirstColumnAt + 4) {
        error = kInvalidColumnInformation;
        return false;
    }
    const std::size_t columnAt = store::GetU16(image.data() + kColumnOffsetAt);
    const std::size_t countAt = store::GetU16(image.data() + kOptionCountOffsetAt);
    bool columnsOk = true;
    bool optionsOk = true;
    // A nonzero column offset marks the layout BuildHeaderImage writes: columns at that offset and
    // the option count at countAt. The options are read only after the columns succeed.
    if (columnAt != 0) {
        columnsOk = ReadColumns(image, columnAt, columns);
        std::size_t end = 0;
        optionsOk = columnsOk && ReadOptions(image, countAt, options, end);
    } else {
        // The other order: options at 104, the columns right after them.
        std::size_t end = 0;
        optionsOk = ReadOptions(image, kFirstColumnAt, options, end);
        // When the options fail, the columns are not tried and columnsOk stays true, so the error
        // names the options.
        columnsOk = !optionsOk || ReadColumns(image, end, columns);
    }
    if (!columnsOk || !optionsOk) {
        // A column failure takes precedence in the message, because in the first layout it also
        // stops the options from being read.
        error = columnsOk ? kInvalidOptionsInformation : kInvalidColumnInformation;
        columns.clear();
        options.clear();
        return false;
    }
    return true;
}

bool ValidateHeader(const ColumnList &columns, const DatabaseOptions &options, std::string &error)
{
    // Lengths are those of the stored form (see StoredFieldForm).
    const auto inRange = [](const std::string &text, std::size_t low, std::size_t high) {
        // With high as the limit, a text that fits in neither form returns its longer UTF-8 length
        // and fails.
        const std::size_t length = catalogue::StoredFieldLength(text, high);
        return length >= low && length <= high && text.find('\0') == std::string::npos;
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDefinition &c = columns[i];
        if (!inRange(c.name, 1, 15)) {
            // The number in the message is the zero-based column index.
            error = "Column name #" + std::to_string(i) + " is invalid";
            return false;
        }
        if (!inRange(c.field1, 1, 15)) {
            error = "Field name\"" + c.field1 + "\" for column " + c.name + " is invalid";
            return false;
        }
        // Types above kDateTime need an input format, and every type allows at most 49 stored
        // bytes.
        if ((c.type > kDateTime && c.inputFormat.empty()) || !inRange(c.inputFormat, 0, 49)) {
            error =
                "Input Format String\"" + c.inputFormat + "\" for column " + c.name + " is invalid";
            return false;
        }
        if (!inRange(c.displayFormat, 1, 49)) {
            error = "Display Format String\"" + c.displayFormat + "\" for column " + c.name
                + " is invalid";
            return false;
        }
        // Field 2 of other types is empty when set by the program, but must still fit.
        if (!inRange(c.field2, c.type >= kTwoFieldEither ? 1 : 0, 15)) {
            error = "Field name 2\"" + c.field2 + "\" for column " + c.name + " is invalid";
            return false;
        }
        if (c.type > kTwoFieldBoth) {
            error = "Column Type for column " + c.name + " is invalid";
            return false;
        }
    }
    // Beyond the checks of single columns, the file must stay readable by our own reader.
    std::unordered_set<std::uint8_t> identifiers;
    for (const ColumnDefinition &c : columns) {
        // Identifiers must be nonzero, not 255 and distinct, the same rules ReadColumns applies.
        if (columns.size() > kMaxColumns || c.identifier == 0 || c.identifier == 255
            || !identifiers.insert(c.identifier).second) {
            error = std::string(kInvalidColumnInformation);
            return false;
        }
    }
    // This is the same sum BuildHeaderImage produces: the fixed block, the column records, 4 bytes
    // ending the list, 4 for the option count, then each option's record. The offsets and the
    // length are stored as u16 words, so the total must not exceed 0xFFFF.
    std::size_t length = kFirstColumnAt + columns.size() * kColumnRecordBytes + 8;
    for (const DatabaseOption &o : options.all())
        length += o.size();
    if (length > 0xFFFF) {
        error = kOptionsCorrupted;
        return false;
    }
    for (const DatabaseOption &o : options.all()) {
        // A name may use all 26 bytes, but a text needs room for its NUL, so it may have at most
        // 79 stored bytes.
        if (catalogue::StoredFieldLength(o.name, kOptionNameBytes) > kOptionNameBytes
            || o.name.find('\0') != std::string::npos
            || catalogue::StoredFieldLength(o.text, kOptionTextBytes - 1) >= kOptionTextBytes
            || o.size() > 108 || static_cast<int>(o.kind) > 2) {
            error = kOptionsCorrupted;
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> BuildHeaderImage(const ColumnList &columns,
                                           const DatabaseOptions &options)
{
    std::vector<std::uint8_t> image(kFirstColumnAt, 0);
    // Copies "VMK" with its terminating NUL into bytes 0..3.
    std::memcpy(image.data(), "VMK", 4);
    store::PutU16(image.data() + kColumnOffsetAt, kFirstColumnAt);
    for (const ColumnDefinition &column : columns) {
        const auto record = EncodeColumnRecord(column);
        image.insert(image.end(), record.begin(), record.end());
    }
    image.resize(image.size() + 4, 0); // the zero length that ends the column list
    const std::size_t countAt = image.size();
    image.resize(countAt + 4, 0);
    store::PutU32(image.data() + countAt, static_cast<std::uint32_t>(options.all().size()));
    for (const DatabaseOption &option : options.all())
        EncodeOption(option, image);
    // Both offsets and the length are cast to u16, so they are exact only when the image is at
    // most 0xFFFF bytes, which ValidateHeader checks with the same sum.
    store::PutU16(image.data() + kOptionCountOffsetAt, static_cast<std::uint16_t>(countAt));
    store::PutU16(image.data() + kLengthAt, static_cast<std::uint16_t>(image.size()));
    return image;
}

} // namespace vmk
