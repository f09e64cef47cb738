/*
 * Backs the options dialog pages. Each page struct loads its fields from the settings store or the
 * open catalogue's options, checks typed values, and stores them back. Catalogue options are used
 * only while the catalogue's file is open; otherwise a page keeps its defaults and catalogue
 * writes are skipped. Runs of option setters pass HeaderWrite::Later and finish with one header
 * write, so a page's changes reach the file together. Helpers convert font sizes between points
 * and negative pixel heights, and convert column choices to and from fixed-size option arrays.
 */
#include "shell/OptionsPages.h"

#include "catalogue/Catalogue.h"
#include "catalogue/OptionKeys.h"
#include "catalogue/PhotoValues.h"
#include "platform/RecentFiles.h"
#include "platform/SettingsStore.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vmk {
namespace {

constexpr std::string_view kStartupFileKey = "CuratorStartupFileName";
constexpr std::string_view kStartupWindowKey = "CuratorStartupLastUsedWindowSize";
constexpr std::string_view kRecentFilesKey = "NumberOfMRUFiles";
constexpr std::string_view kDefaultFontSize = "10";

// Maps a bool onto the 16-bit values the integer options hold.
std::int16_t Flag(bool on)
{
    return on ? 1 : 0;
}

// Compares characters through tolower on unsigned char, so bytes above 127 do not give negative
// arguments. An empty prefix matches any text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a))
            == std::tolower(static_cast<unsigned char>(b));
    });
}

// A whole decimal number within low to high, or -1.
int WholeNumber(std::string_view text, int low, int high)
{
    // Only plain digits are accepted, and at most nine of them, so atoi cannot overflow int.
    // Signs, spaces and empty text give -1; "012" gives 12.
    if (text.empty() || text.size() > 9
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const int value = std::atoi(std::string(text).c_str());
    return value >= low && value <= high ? value : -1;
}

// The first count characters of UTF-8 text.
std::string FirstCharacters(std::string_view text, int count)
{
    // A byte starts a character unless it is a 10xxxxxx continuation byte. The loop stops at the
    // lead byte of character count+1, so no character is split. For "aéb" with count 2 it stops at
    // byte 3 and returns "aé".
    std::size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts && seen++ == count)
            break;
    }
    return std::string(text.substr(0, end));
}

} // namespace

std::string IntegerRangeText(int low, int high)
{
    return "Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high)
        + ".";
}

std::string TooLongText(int characters)
{
    return "Please enter no more than " + std::to_string(characters) + " characters.";
}

bool CatalogueOptionsEditable(const Catalogue &catalogue)
{
    return catalogue.file().isOpen();
}

// --- Start Up ------------------------------------------------------------------------------------

StartupPage StartupPage::LoadSettings(const SettingsStore &settings)
{
    // Each flag is stored as an integer and any nonzero value means on. A missing recent-file
    // count uses kDefaultRecentFiles.
    StartupPage page;
    page.lastDatabase = settings.getInt(settings::kMain, kStartupFileKey, 0) != 0;
    page.lastWindowSize = settings.getInt(settings::kMain, kStartupWindowKey, 0) != 0;
    page.recentFiles = settings.getInt(settings::kMain, kRecentFilesKey, kDefaultRecentFiles);
    return page;
}

// Returns -1 when there are no columns, and 0 (the first column) when no name starts with the
// stored text. Matching is a case-insensitive prefix test, so "date" finds "Date Taken". An empty
// stored text matches the first column.
int StartupSortColumnIndex(const std::vector<std::string> &columns, std::string_view stored)
{
    if (columns.empty())
        return -1;
    const auto found = std::find_if(columns.begin(), columns.end(), [stored](const auto &name) {
        return StartsWithNoCase(name, stored);
    });
    return found == columns.end() ? 0 : static_cast<int>(found - columns.begin());
}

void StartupPage::loadCatalogue(const Catalogue &catalogue)
{
    // Reset first, so a catalogue whose file is closed leaves no columns, no chosen column and
    // sorting off.
    columns.clear();
    column = -1;
    sortOnStart = false;
    descending = false;
    if (!CatalogueOptionsEditable(catalogue))
        return;
    const DatabaseOptions &options = catalogue.options();
    // In the stored sort value, 0 means off and 1 means descending; any other nonzero value reads
    // as ascending, and sortValue writes ascending as 2.
    const int sort = IntOption(options, option::kCuratorStartupSort);
    sortOnStart = sort != 0;
    descending = sort == 1;
    for (const ColumnDefinition &definition : catalogue.columns())
        columns.push_back(definition.name);
    column = StartupSortColumnIndex(columns, TextOption(options, option::kStartupSortColumn));
}

int StartupPage::sortValue() const
{
    if (!sortOnStart)
        return 0;
    return descending ? 1 : 2;
}

std::string StartupPage::check() const
{
    if (recentFiles < 1 || recentFiles > kRecentFilesChoiceMax)
        return IntegerRangeText(1, kRecentFilesChoiceMax);
    return {};
}

bool StartupPage::store(Catalogue &catalogue, SettingsStore &settings) const
{
    bool stored = true;
    // Catalogue options are staged with Later and the column only when its index is valid.
    // Settings are written whether or not the catalogue is editable. The result is false if either
    // the header write or the settings flush fails.
    if (CatalogueOptionsEditable(catalogue)) {
        catalogue.SetIntOption(option::kCuratorStartupSort.name,
                               static_cast<std::int16_t>(sortValue()), HeaderWrite::Later);
        if (column >= 0 && column < static_cast<int>(columns.size()))
            catalogue.SetTextOption(option::kStartupSortColumn.name,
                                    columns[static_cast<std::size_t>(column)], HeaderWrite::Later);
        // Once at the end, so a changed sort is kept also without a column.
        stored = catalogue.VMK_WriteHeader();
    }
    settings.setInt(settings::kMain, kRecentFilesKey, recentFiles);
    settings.setInt(settings::kMain, kStartupFileKey, lastDatabase ? 1 : 0);
    settings.setInt(settings::kMain, kStartupWindowKey, lastWindowSize ? 1 : 0);
    return settings.flush() && stored;
}

// --- Column choices
// -------------------------------------------------------------------------------

std::vector<ColumnBox> ColumnBoxes(const ColumnList &columns)
{
    std::vector<ColumnBox> boxes;
    for (const ColumnDefinition &column : columns) {
        // A date-time column gives two boxes, and the time box's code is the identifier plus
        // kCaptionTimeOffset. The list is cut to kMaxColumnBoxes, which can drop the time box of
        // the last column kept.
        if (column.type == kDateTime) {
            boxes.push_back({column.name + " (date)", column.identifier});
            boxes.push_back({column.name + " (time)",
                             static_cast<std::int16_t>(column.identifier + kCaptionTimeOffset)});
        } else {
            boxes.push_back({column.name, column.identifier});
        }
    }
    if (boxes.size() > kMaxColumnBoxes)
        boxes.resize(kMaxColumnBoxes);
    return boxes;
}

ColumnChoice ColumnChoice::Load(const std::vector<ColumnBox> &boxes, const DatabaseOption *stored,
                                bool fileName)
{
    ColumnChoice choice;
    choice.fileName = fileName;
    // With no array option, or a first element of -1, every box is chosen. Otherwise a box is
    // chosen when its code appears anywhere in the stored array. The chosen codes follow the order
    // of the boxes, not the order of the array.
    const bool unset =
        stored == nullptr || stored->kind != OptionKind::Array || stored->array[0] == -1;
    for (const ColumnBox &box : boxes) {
        if (unset
            || std::find(stored->array.begin(), stored->array.end(), box.code)
                != stored->array.end())
            choice.codes.push_back(box.code);
    }
    return choice;
}

bool ColumnChoice::chosen(std::int16_t code) const
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

OptionArray ColumnChoice::stored() const
{
    OptionArray array{};
    // Only the first kMaxCaptionCodes codes fit. The slots after them keep the value-initialized
    // contents of array.
    const std::size_t count = std::min(codes.size(), kMaxCaptionCodes);
    std::copy_n(codes.begin(), count, array.begin());
    return array;
}

// --- Preview Pane
// ---------------------------------------------------------------------------------

int SeparatorIndex(std::string_view name)
{
    // An unknown separator name maps to index 0.
    const auto found = std::find(kSeparatorNames.begin(), kSeparatorNames.end(), name);
    return found == kSeparatorNames.end() ? 0 : static_cast<int>(found - kSeparatorNames.begin());
}

PreviewPanePage PreviewPanePage::Load(const Catalogue &catalogue)
{
    PreviewPanePage page;
    // With the file closed, only the file-name flag is set, taken from a default DatabaseOptions.
    // The boxes stay empty.
    if (!CatalogueOptionsEditable(catalogue)) {
        page.columns.fileName = IntOption(DatabaseOptions(), option::kPvFilenames) != 0;
        return page;
    }
    const DatabaseOptions &options = catalogue.options();
    page.thumbOnlyInfo = IntOption(options, option::kPvThumbOnlyInfo) != 0;
    page.thumbInfoInfo = IntOption(options, option::kPvThumbInfoInfo) != 0;
    page.imageFit = IntOption(options, option::kPvImageFit) != 0;
    page.resize2 = IntOption(options, option::kPvResize2) != 0;
    page.columnNames = IntOption(options, option::kPvColumnNames) != 0;
    const int separator = IntOption(options, option::kPvSepValue);
    // A stored separator outside the names table falls back to 0.
    page.separator =
        separator >= 0 && separator < static_cast<int>(kSeparatorNames.size()) ? separator : 0;
    page.boxes = ColumnBoxes(catalogue.columns());
    page.columns = ColumnChoice::Load(page.boxes, options.find(option::kPvOutputColumns.name),
                                      IntOption(options, option::kPvFilenames) != 0);
    return page;
}

bool PreviewPanePage::store(Catalogue &catalogue) const
{
    if (!CatalogueOptionsEditable(catalogue))
        return true;
    constexpr HeaderWrite later = HeaderWrite::Later;
    // Each setter stages its value with Later. Only the last call writes the header, and its
    // result covers the whole page.
    catalogue.SetIntOption(option::kPvThumbOnlyInfo.name, Flag(thumbOnlyInfo), later);
    catalogue.SetIntOption(option::kPvColumnNames.name, Flag(columnNames), later);
    catalogue.SetIntOption(option::kPvThumbInfoInfo.name, Flag(thumbInfoInfo), later);
    catalogue.SetIntOption(option::kPvImageFit.name, Flag(imageFit), later);
    catalogue.SetIntOption(option::kPvSepValue.name, static_cast<std::int16_t>(separator), later);
    catalogue.SetArrayOption(option::kPvOutputColumns.name, columns.stored(), later);
    catalogue.SetIntOption(option::kPvFilenames.name, Flag(columns.fileName), later);
    return catalogue.SetIntOption(option::kPvResize2.name, Flag(resize2), HeaderWrite::Now);
}

// --- Fonts
// ----------------------------------------------------------------------------------------

std::string_view FontOptionName(FontKind kind)
{
    // The slide-show font has no entry in option, so its name is a literal. Any value outside the
    // enum also falls through to that literal.
    switch (kind) {
    case FontKind::Preview:
        return option::kPictureFont.name;
    case FontKind::PhotoList:
        return option::kPhotoListBodyFont.name;
    case FontKind::SlideShow:
        break;
    }
    return "SlideShowFont";
}

// Multiplies in 64 bits, then divides rounding halves away from zero; a zero divisor gives 0. For
// 10 × 96 / 72: (960 + 36) / 72 = 13. For 13 × 72 / 96: (936 + 48) / 96 = 10.
int MultiplyDivide(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int FontHeight(int points, int dpi)
{
    // Points become a negative pixel height: 10 pt at 96 dpi gives -13, and FontPoints turns that
    // back into 10.
    return -MultiplyDivide(points, dpi, 72);
}

int FontPoints(int height, int dpi)
{
    return MultiplyDivide(-height, 72, dpi);
}

std::string_view FontStyleName(int weight, bool italic)
{
    // Weights of 700 and more count as bold. Indices 0 and 1 are upright, 2 and 3 are italic, and
    // the odd index of each pair is bold.
    if (italic)
        return weight < 700 ? kFontStyles[2] : kFontStyles[3];
    return weight < 700 ? kFontStyles[0] : kFontStyles[1];
}

std::vector<std::string> FontFaceList(const std::vector<std::string> &families,
                                      const std::string &current)
{
    std::vector<std::string> faces;
    const auto listed = [&faces](const std::string &name) {
        return std::find(faces.begin(), faces.end(), name) != faces.end();
    };
    // Families that are empty, begin with a space or repeat are skipped. The current face is
    // appended last when it is missing from the list, so a saved face can still be chosen.
    for (const std::string &name : families) {
        if (!name.empty() && name.front() != ' ' && !listed(name))
            faces.push_back(name);
    }
    if (!current.empty() && !listed(current))
        faces.push_back(current);
    return faces;
}

FontPage FontPage::FromRecord(const FontRecord &font, int dpi)
{
    FontPage page;
    page.face = font.face;
    page.style = FontStyleName(font.weight, font.italic);
    page.underline = font.underline;
    // Only a negative height is converted. A zero or positive height, or one that rounds to 0
    // points, shows the default "10".
    const int points = font.height < 0 ? FontPoints(font.height, dpi) : 0;
    page.size = points > 0 ? std::to_string(points) : std::string(kDefaultFontSize);
    return page;
}

std::string FontPage::check() const
{
    // Length is tested before value, so over-long text gets the length message rather than the
    // range message.
    if (size.size() > static_cast<std::size_t>(kMaxFontSizeCharacters))
        return TooLongText(kMaxFontSizeCharacters);
    if (WholeNumber(size, 1, kMaxFontPoints) < 0)
        return IntegerRangeText(1, kMaxFontPoints);
    return {};
}

FontRecord FontPage::record(int dpi) const
{
    FontRecord font;
    // Invalid size text makes WholeNumber return -1, and max turns that into 1 point. Bold and
    // italic come from substrings of the style text. The face is cut to kFontFaceCharacters
    // characters, not bytes.
    font.height = static_cast<std::int16_t>(
        FontHeight(std::max(WholeNumber(size, 1, kMaxFontPoints), 1), dpi));
    font.weight = style.find("Bold") != std::string::npos ? 700 : 400;
    font.italic = style.find("Italic") != std::string::npos;
    font.underline = underline;
    font.face = FirstCharacters(face, kFontFaceCharacters);
    return font;
}

bool FontPage::store(Catalogue &catalogue, FontKind kind, int dpi) const
{
    // With the file closed, nothing is written and the page reports success. Otherwise the encoded
    // record goes to the header at once.
    if (!CatalogueOptionsEditable(catalogue))
        return true;
    return catalogue.SetArrayOption(FontOptionName(kind), EncodeFontRecord(record(dpi)),
                                    HeaderWrite::Now);
}

} // namespace vmk
