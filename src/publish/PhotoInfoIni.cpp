/*
 * Keeps a per-folder INI file listing each exported photo's column values. PhotoInfoSection
 * renders one photo as a header line plus "name = value" lines. PhotoInfoIni loads the existing
 * file into leading lines and sections, setSection swaps in a section by its header, and save
 * rebuilds the whole text and writes it through WriteFileReplacing. load must run before
 * setSection, or the saved file holds only the sections set since.
 */
#include "publish/PhotoInfoIni.h"

#include "catalogue/ColumnDefinition.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/PhotoValues.h"
#include "publish/ReplaceFile.h"
#include "store/DirectoryInfo.h"

#include <fstream>

namespace vmk::publish {
namespace {

// Each CR, LF or CR LF becomes the replacement.
std::string JoinLines(std::string_view text, std::string_view replacement)
{
    std::string joined;
    joined.reserve(text.size());
    // Example with "|": "a\r\nb\rc" becomes "a|b|c", a CR LF pair counting as one break.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            joined += replacement;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            joined += text[i];
        }
    }
    return joined;
}

std::string ValueText(const ColumnDefinition &column, std::span<const std::uint8_t> value)
{
    std::string text;
    // Types above kTwoFieldBoth never get here because PhotoInfoSection skips them, so default
    // covers the remaining pair-list types.
    switch (column.type) {
    case kSingleLineText:
    case kMultiLineText:
        return DecodeTextValue(value);
    case kDateTime: {
        const DateTimeValue when = DecodeDateTimeValue(value);
        text = FormatPlainDate(when.year, when.month, when.day);
        // A time of 0 prints the date alone.
        if (when.time != 0)
            text += " " + FormatPlainTime(when.time);
        return text;
    }
    case kSingleSelection:
        // Each item is followed by "|", so two items give "a|b|".
        for (const std::string &item : DecodeSingleList(value))
            text += item + "|";
        return text;
    default:
        for (const auto &[first, second] : DecodePairList(value))
            text += first + "|" + second + "|";
        return text;
    }
}

bool IsHeader(std::string_view line)
{
    return line.starts_with('[');
}

} // namespace

std::vector<std::string> PhotoInfoSection(std::span<const ColumnDefinition> columns,
                                          const DirectoryInfo &photo)
{
    // Line breaks are removed from the name so the header stays one line.
    std::vector<std::string> lines{"[" + JoinLines(photo.name, "") + "]"};
    for (const ColumnDefinition &column : columns) {
        if (column.type > kTwoFieldBoth)
            continue;
        // The attribute is named "$" followed by the column identifier as a single character.
        const Attribute *value =
            photo.findAttribute(std::string("$") + static_cast<char>(column.identifier));
        if (value == nullptr)
            continue;
        lines.push_back(JoinLines(column.name, "") + " = "
                        + JoinLines(ValueText(column, value->value), "|"));
    }
    return lines;
}

PhotoInfoIni::PhotoInfoIni(std::filesystem::path folder, std::string_view catalogueStem)
    : m_folder(std::move(folder))
    , m_path(m_folder
             / std::filesystem::path(std::u8string(catalogueStem.begin(), catalogueStem.end())
                                     + u8".ini"))
{ }

bool PhotoInfoIni::load(std::string &error)
{
    // Both lists are cleared first so loading again never duplicates sections.
    m_leading.clear();
    m_sections.clear();
    std::error_code missing;
    // A missing file, or one whose existence cannot be checked, loads as empty and succeeds.
    if (!std::filesystem::exists(m_path, missing))
        return true;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        error = "The information file " + m_path.string() + " cannot be read.";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // CR is stripped so CR LF files load the same; empty lines are skipped, which drops the
        // blank separators save writes.
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.empty())
            continue;
        if (IsHeader(line))
            m_sections.push_back({line, {}});
        else if (m_sections.empty())
            m_leading.push_back(line);
        else
            m_sections.back().lines.push_back(line);
    }
    // Only bad() is an error; reaching end of file sets failbit, which is expected.
    if (in.bad()) {
        error = "The information file " + m_path.string() + " cannot be read.";
        return false;
    }
    return true;
}

void PhotoInfoIni::setSection(std::vector<std::string> lines)
{
    // lines must hold at least the header, which PhotoInfoSection always supplies.
    Section section{lines.front(), {lines.begin() + 1, lines.end()}};
    // Every section with the same header is removed and the new one appended, so a replaced photo
    // moves to the end of the file.
    std::erase_if(m_sections, [&](const Section &old) { return old.header == section.header; });
    m_sections.push_back(std::move(section));
    m_changed = true;
}

bool PhotoInfoIni::save(std::string &error)
{
    if (!m_changed)
        return true;
    std::string text;
    for (const std::string &line : m_leading)
        text += line + "\r\n";
    for (const Section &section : m_sections) {
        text += section.header + "\r\n";
        for (const std::string &line : section.lines)
            text += line + "\r\n";
        text += "\r\n";
    }
    // The name is passed as its UTF-8 bytes so a non-ASCII stem keeps its encoding.
    const std::u8string name = m_path.filename().u8string();
    if (!WriteFileReplacing(
            m_folder, std::string(name.begin(), name.end()),
            std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()), error)) {
        error = "The information file cannot be written: " + error;
        return false;
    }
    // Cleared only after a successful write, so a failed save is attempted again by the next save.
    m_changed = false;
    return true;
}

bool WritePhotoInfoIni(std::span<const ColumnDefinition> columns, const DirectoryInfo &photo,
                       const std::filesystem::path &folder, std::string_view catalogueStem,
                       std::string &error)
{
    PhotoInfoIni ini(folder, catalogueStem);
    if (!ini.load(error))
        return false;
    ini.setSection(PhotoInfoSection(columns, photo));
    return ini.save(error);
}

} // namespace vmk::publish
