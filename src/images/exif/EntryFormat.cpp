/*
 * Formats one directory entry as listing lines. ListEntry picks a decoder from the tag table, or
 * decodes by field type for unknown tags, and builds a Lines object that starts with the
 * 33-character label. The list helpers then append items, text chunks or hex dump rows. They call
 * Emit to push a full line and start a blank-indented continuation, and Finish to push the last
 * line unless it holds only blanks. All lines of one entry share one key, so the listing keeps
 * them in the order they came.
 */
#include "images/exif/EntryFormat.h"

#include "images/exif/ExifTags.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace vmk {
namespace {

// printf into a std::string; every use formats one short number or label.
__attribute__((format(printf, 1, 2))) std::string Format(const char *format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length it would have written, so results longer than 127 characters
    // are cut to what the buffer holds. A negative return gives an empty string.
    return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, 127)));
}

std::string Label(std::uint16_t tag, const TagInfo *info)
{
    // Both labels are 33 characters wide, kLabelWidth: either a name right-aligned in 30 plus " =
    // ", or 12 blanks, "Unknown Tag 0X", four hex digits and " = ".
    if (info)
        return Format("%30s = ", std::string(info->name).c_str());
    return Format("            Unknown Tag 0X%04X = ", static_cast<unsigned>(tag));
}

// Collects the lines of one entry; continuation lines start with blanks in place of the label.
class Lines
{
public:
    Lines(ExifListing &listing, int key, std::string label)
        : m_listing(listing)
        , m_key(key)
        , m_line(std::move(label))
    { }

    std::string &line() { return m_line; }
    void Append(std::string_view text) { m_line.append(text); }
    void Emit()
    {
        m_listing.Insert(m_key, std::move(m_line));
        // The next line starts with kLabelWidth blanks, so continuation values line up under the
        // first value.
        m_line.assign(kLabelWidth, ' ');
    }
    // The last line; nothing when it holds only the blanks of a continuation.
    void Finish()
    {
        if (m_line.find_first_not_of(' ') != std::string::npos)
            m_listing.Insert(m_key, std::move(m_line));
    }

private:
    ExifListing &m_listing;
    int m_key;
    std::string m_line;
};

void ListItems(Lines &lines, const std::vector<std::string> &items)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool more = i + 1 < items.size();
        lines.Append(items[i]);
        if (more)
            lines.Append(", ");
        // The break is checked after the separator and only when more items follow, so a broken
        // line ends with ", " and can pass 200 characters by one item.
        if (more && lines.line().size() > kMaxNumberLine)
            lines.Emit();
    }
    lines.Finish();
}

void ListText(Lines &lines, std::string_view text)
{
    // Each 80-character chunk gets its own line; a 170-character text gives chunks of 80, 80 and
    // 10.
    for (std::size_t at = 0; at < text.size(); at += kTextChunk) {
        if (at > 0)
            lines.Emit();
        lines.Append(text.substr(at, kTextChunk));
    }
    lines.Finish();
}

std::string FractionText(const Rational &r)
{
    return Format("%lld/%lld", static_cast<long long>(r.numerator),
                  static_cast<long long>(r.denominator));
}

std::string DecimalText(const Rational &r)
{
    // A zero denominator falls back to the fraction, so 28/0 prints as it is instead of dividing;
    // 28/10 prints "2.8".
    if (r.denominator == 0)
        return FractionText(r);
    return Format("%.1f", static_cast<double>(r.numerator) / static_cast<double>(r.denominator));
}

std::string ExposureTimeText(const Rational &r)
{
    if (r.denominator == 0)
        return FractionText(r);
    // Times under a second with a non-zero numerator print as a reciprocal: 2/500 gives "1/250 of
    // a second", while 10/4 gives "2.500 seconds" and 0/1 gives "0.000 seconds".
    if (r.denominator > r.numerator && r.numerator != 0)
        return Format("1/%.0f of a second",
                      static_cast<double>(r.denominator) / static_cast<double>(r.numerator));
    return Format("%.3f seconds",
                  static_cast<double>(r.numerator) / static_cast<double>(r.denominator));
}

// Every element of a numeric value as text, by its field type.
std::vector<std::string> ItemsByType(const std::vector<std::uint8_t> &bytes, const TiffEntry &entry,
                                     bool bigEndian)
{
    std::vector<std::string> items;
    items.reserve(entry.count);
    for (std::size_t i = 0; i < entry.count; ++i) {
        // The field type chooses the reader for each element; a type that is neither integer nor
        // rational is read as a real.
        if (IsIntegerType(entry.type))
            items.push_back(Format(
                "%lld ",
                static_cast<long long>(TiffData::IntegerAt(bytes, entry.type, i, bigEndian))));
        else if (IsRationalType(entry.type))
            items.push_back(FractionText(TiffData::RationalAt(bytes, entry.type, i, bigEndian)));
        else
            items.push_back(Format("%g", TiffData::RealAt(bytes, entry.type, i, bigEndian)));
    }
    return items;
}

bool IsBlankOrZero(std::uint8_t byte)
{
    return byte == ' ' || byte == 0;
}

bool IsPrintable(std::uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x7F;
}

void ListHexDump(Lines &lines, const std::vector<std::uint8_t> &bytes)
{
    // Each row holds up to 16 bytes as bracketed hex pairs joined by dots, followed by the same
    // bytes as characters between two stars.
    for (std::size_t at = 0; at < bytes.size(); at += kDumpBytesPerLine) {
        if (at > 0)
            lines.Emit();
        const std::size_t end = std::min(bytes.size(), at + kDumpBytesPerLine);
        std::string &line = lines.line();
        line.push_back('[');
        for (std::size_t i = at; i < end; ++i) {
            if (i > at)
                line.push_back('.');
            line.append(Format("%02X", static_cast<unsigned>(bytes[i])));
        }
        line.push_back(']');
        // Padding to column 84 (33 + 51) puts the first star in one column on every row. A full
        // row's 49 hex characters end at column 82, and a short last row pads further.
        line.resize(std::max<std::size_t>(line.size(), kLabelWidth + 51), ' ');
        line.push_back('*');
        for (std::size_t i = at; i < end; ++i)
            line.push_back(bytes[i] < 0x20 || bytes[i] >= 0x80 ? ' ' : static_cast<char>(bytes[i]));
        // Sixteen characters after the star at column 84 end at 101 (33 + 68), so padding lines up
        // the closing star for short rows too.
        line.resize(std::max<std::size_t>(line.size(), kLabelWidth + 68), ' ');
        line.push_back('*');
    }
    lines.Finish();
}

void ListAscii(Lines &lines, const std::vector<std::uint8_t> &bytes)
{
    // The text ends at the first zero byte; an empty value or one of only blanks lists nothing.
    std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
    if (text.find_first_not_of(' ') == std::string::npos)
        return;
    // A list box line cannot hold a line break or a tab.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    ListText(lines, text);
}

void ListUndefined(Lines &lines, const std::vector<std::uint8_t> &bytes)
{
    // An all-blank or all-zero value lists nothing. Otherwise, bytes all within 0x20 to 0x7F print
    // as text, and any other value prints as a hex dump.
    if (std::all_of(bytes.begin(), bytes.end(), IsBlankOrZero))
        return;
    if (std::all_of(bytes.begin(), bytes.end(), IsPrintable))
        ListText(lines, std::string(bytes.begin(), bytes.end()));
    else
        ListHexDump(lines, bytes);
}

void ListByType(Lines &lines, const std::vector<std::uint8_t> &bytes, const TiffEntry &entry,
                bool bigEndian)
{
    switch (static_cast<TiffType>(entry.type)) {
    case TiffType::Ascii:
        ListAscii(lines, bytes);
        return;
    case TiffType::Undefined:
        ListUndefined(lines, bytes);
        return;
    default:
        ListItems(lines, ItemsByType(bytes, entry, bigEndian));
        return;
    }
}

// The first value as the number a named decoder looks up: the first element of an integer
// value, otherwise the first two bytes read as a SHORT.
std::int64_t FirstNumber(const std::vector<std::uint8_t> &bytes, const TiffEntry &entry,
                         bool bigEndian)
{
    if (IsIntegerType(entry.type))
        return TiffData::IntegerAt(bytes, entry.type, 0, bigEndian);
    return TiffData::IntegerAt(bytes, static_cast<std::uint16_t>(TiffType::Short), 0, bigEndian);
}

} // namespace

void ListEntry(const TiffData &data, const TiffEntry &entry, int keyBase, ExifListing &listing)
{
    // Tags marked NotListed produce no lines at all.
    const TagInfo *info = FindTag(entry.tag);
    if (info && info->decoder == TagDecoder::NotListed)
        return;
    // A value that lies outside the data, or has no elements, gives no line.
    if (!entry.valueInside || entry.count == 0)
        return;
    const std::vector<std::uint8_t> bytes = data.ValueBytes(entry);
    if (bytes.empty())
        return;
    // A known tag sorts by its table order within the directory's key range. An unknown tag goes
    // to 1,000,000 plus the range's base, after every known line; for example, an unknown tag in
    // directory 1 gets key 1,001,000.
    const int key = info ? keyBase + info->order : kUnknownTagKeyBase + keyBase;
    Lines lines(listing, key, Label(entry.tag, info));
    const bool bigEndian = data.bigEndian();

    const TagDecoder decoder = info ? info->decoder : TagDecoder::ByType;
    switch (decoder) {
    case TagDecoder::ByType:
    case TagDecoder::NotListed:
        ListByType(lines, bytes, entry, bigEndian);
        return;
    case TagDecoder::Decimal:
    case TagDecoder::ExposureTime: {
        // Decimal and ExposureTime apply only to rational values; any other type falls back to
        // listing by type.
        if (!IsRationalType(entry.type)) {
            ListByType(lines, bytes, entry, bigEndian);
            return;
        }
        std::vector<std::string> items;
        for (std::size_t i = 0; i < entry.count; ++i) {
            const Rational r = TiffData::RationalAt(bytes, entry.type, i, bigEndian);
            items.push_back(decoder == TagDecoder::Decimal ? DecimalText(r) : ExposureTimeText(r));
        }
        ListItems(lines, items);
        return;
    }
    case TagDecoder::SecurityClassification: {
        // bytes is non-empty here, so its first byte is the looked-up value. Without a name, a
        // non-zero byte is shown as that character, and a zero byte leaves only the label.
        const std::string_view word = NamedValue(decoder, bytes[0]);
        if (!word.empty())
            lines.Append(word);
        else if (bytes[0] != 0)
            lines.Append(std::string(1, static_cast<char>(bytes[0])));
        lines.Finish();
        return;
    }
    default: {
        // Other decoders name the first value; a value with no name prints as its number.
        const std::int64_t value = FirstNumber(bytes, entry, bigEndian);
        const std::string_view word = NamedValue(decoder, value);
        lines.Append(word.empty() ? Format("%lld", static_cast<long long>(value))
                                  : std::string(word));
        lines.Finish();
        return;
    }
    }
}

} // namespace vmk
