#pragma once

// The pages of the program's options without widgets: "Start Up", "Preview Pane" and the three
// font pages. Each loads its values (the user's settings, the open catalogue's options), checks
// them and stores them in a fixed order. A catalogue that is not open gives the defaults and
// takes nothing: values stored then would join the next catalogue opened.

#include "catalogue/HeaderImage.h"
#include "views/FontRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class Catalogue;
class SettingsStore;

// The platform's refusals of a typed value.
std::string IntegerRangeText(int low, int high);
std::string TooLongText(int characters);

// The options pages store into the catalogue when it is open; a read-only one keeps the values
// in memory and the settings mirror only.
bool CatalogueOptionsEditable(const Catalogue &catalogue);

// --- Start Up ------------------------------------------------------------------------------------

// The page accepts 1 to 12 recent files (the menu itself could show more).
inline constexpr int kRecentFilesChoiceMax = 12;

struct StartupPage
{
    // The user's settings, read when the page is built.
    bool lastDatabase = false;
    bool lastWindowSize = false;
    int recentFiles = 4;
    // The catalogue's, read when the page opens.
    bool sortOnStart = false;
    bool descending = false;
    std::vector<std::string> columns; // the open catalogue's column names, in order
    int column = -1; // the chosen entry of columns, -1 none

    static StartupPage LoadSettings(const SettingsStore &settings);
    // "CuratorStartupSort" and "StartupSortColumn": the first column whose name begins with the
    // stored text, any case, else the first column.
    void loadCatalogue(const Catalogue &catalogue);
    // 0 when the box is clear, else 1 descending, 2 ascending.
    int sortValue() const;
    // Empty when the page may be left, else the message (the recent-files count).
    std::string check() const;
    // The sort and column into the catalogue with one header write, then the settings.
    bool store(Catalogue &catalogue, SettingsStore &settings) const;
};

// The index of the column a stored "StartupSortColumn" chooses (-1 without columns).
int StartupSortColumnIndex(const std::vector<std::string> &columns, std::string_view stored);

// --- Column choices
// -------------------------------------------------------------------------------

inline constexpr std::size_t kMaxColumnBoxes = 18;
inline constexpr std::size_t kMaxCaptionCodes = kOptionArrayCount;

// One check box of the column grid: its text and the caption code it stands for.
struct ColumnBox
{
    std::string text;
    std::int16_t code = 0;
};

// The boxes of a catalogue's columns, in definition order: a date/time column gives a "(date)"
// and a "(time)" box; at most 18.
std::vector<ColumnBox> ColumnBoxes(const ColumnList &columns);

// The chosen boxes of the grid and the file-name box.
struct ColumnChoice
{
    std::vector<std::int16_t> codes; // in box order
    bool fileName = true;

    // A stored code list: unset (missing, or -1 first) chooses every box; else its positive
    // codes that have a box.
    static ColumnChoice Load(const std::vector<ColumnBox> &boxes, const DatabaseOption *stored,
                             bool fileName);
    bool chosen(std::int16_t code) const;
    // The codes padded with zeros to the 24 values of an array option.
    OptionArray stored() const;
};

// --- Preview Pane
// ---------------------------------------------------------------------------------

// The separators' names in the order of their stored numbers.
inline constexpr std::array<std::string_view, 6> kSeparatorNames = {
    "Semicolon", "Comma", "New Line", "Spaces", "Vertical Bar", "Tilde"};
// The position of a name in kSeparatorNames, 0 when it is none of them.
int SeparatorIndex(std::string_view name);

struct PreviewPanePage
{
    bool thumbOnlyInfo = true;
    bool thumbInfoInfo = false;
    bool imageFit = true;
    bool resize2 = true;
    bool columnNames = false;
    int separator = 0; // in kSeparatorNames
    std::vector<ColumnBox> boxes;
    ColumnChoice columns;

    static PreviewPanePage Load(const Catalogue &catalogue);
    // The eight options, one header write after the last.
    bool store(Catalogue &catalogue) const;
};

// --- Fonts
// ----------------------------------------------------------------------------------------

enum class FontKind { Preview = 0, PhotoList = 1, SlideShow = 2 };

// The option a font page stores: "PictureFont", "PhotoListBodyFont", "SlideShowFont".
std::string_view FontOptionName(FontKind kind);

inline constexpr std::array<std::string_view, 4> kFontStyles = {"Regular", "Bold", "Italic",
                                                                "Bold Italic"};
inline constexpr std::array<std::string_view, 15> kFontSizes = {
    "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48"};
inline constexpr int kMaxFontSizeCharacters = 32;
inline constexpr int kMaxFontPoints = 999;
inline constexpr int kFontFaceCharacters = 32;

// a * b / c rounded to the nearest, halves away from zero; 0 for c 0.
int MultiplyDivide(int a, int b, int c);
// The stored height of a size in points on a screen of dpi pixels per inch, and back.
int FontHeight(int points, int dpi);
int FontPoints(int height, int dpi);
std::string_view FontStyleName(int weight, bool italic);

// The face list: every family in the order given, without empty names, names that begin with a
// blank and repeats; current is added at the end when it is missing.
std::vector<std::string> FontFaceList(const std::vector<std::string> &families,
                                      const std::string &current);

struct FontPage
{
    std::string face;
    std::string style = "Regular";
    std::string size = "10";
    bool strikeOut = false; // the sample's only
    bool underline = false;

    static FontPage FromRecord(const FontRecord &font, int dpi);
    // Empty when the page may be left, else the message (the size).
    std::string check() const;
    // The record the page stores: the face at most 32 characters, weight 700 for a style with
    // "Bold", italic for one with "Italic".
    FontRecord record(int dpi) const;
    bool store(Catalogue &catalogue, FontKind kind, int dpi) const;
};

} // namespace vmk
