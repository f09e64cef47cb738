#pragma once

// The three pages of the "HTML Generator" wizard without their widgets: what each shows when it
// opens (read from the open catalogue's options), what it refuses on Next or Finish, and what it
// stores. The window fills the run's job from the options once they are stored.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {
class Catalogue;
}

namespace vmk::publish {

inline constexpr std::string_view kDefaultTemplate = "Tree View (Java Script reqd.)";
inline constexpr std::string_view kTemplateMustBeSelected = "Template must be selected";
inline constexpr std::string_view kIndexNeededForTreeView =
    "An index must be selected to use Tree View Template";
inline constexpr std::string_view kRowsPerPageRange = "Please enter an integer between 1 and 50.";
inline constexpr std::string_view kPrefixNotAName =
    "The file name prefix may not contain \"/\", \"\\\" or \"..\".";
inline constexpr std::string_view kNoSampleView = "No sample view of template is available";
inline constexpr std::size_t kMaxInfoBoxes = 18;
inline constexpr std::size_t kMaxIndexBoxes = 12;
// The more photos than this, the more the run is asked about first.
inline constexpr std::size_t kManyPhotos = 100;

// The information separators' names in the list, in the order of "HTML_SepValue".
inline constexpr std::string_view kSeparatorNames[] = {"Semicolon", "Comma",        "New Line",
                                                       "Spaces",    "Vertical Bar", "Tilde"};

// The templates of a folder: every "*.xml" file's name without the extension, sorted by name.
std::vector<std::string> ListTemplates(const std::filesystem::path &folder);

struct StylePage
{
    std::string templateName; // empty: none selected
    int rowsPerPage = 5;
};

StylePage ReadStylePage(const Catalogue &catalogue);
// Empty when the page may be left, else the message.
std::string CheckStylePage(const StylePage &page);
bool StoreStylePage(Catalogue &catalogue, const StylePage &page);

// A check box of the info page: its label and the number it stands for (a caption code, id + 256
// for a time part, or a column identifier).
struct CodeBox
{
    std::string label;
    int code = 0;
    bool checked = false;
};

struct InfoPage
{
    std::string primaryTitle;
    std::string secondaryTitle;
    std::string trailingFooter;
    std::string homeWebPage;
    int separator = 0; // index into kSeparatorNames
    bool columnNames = false;
    bool minimalIndex = false;
    std::vector<CodeBox> columnBoxes; // at most 18: a date/time column gives two
    bool fileName = false;
    std::vector<CodeBox> indexBoxes; // at most 12 selection columns
};

InfoPage ReadInfoPage(Catalogue &catalogue);
std::string CheckInfoPage(const InfoPage &page, const std::string &templateName);
bool StoreInfoPage(Catalogue &catalogue, const InfoPage &page);

struct OutputPage
{
    std::string folder;
    std::string prefix;
    std::string banner;
};

OutputPage ReadOutputPage(const Catalogue &catalogue);
// The questions Finish asks before the run, in order: a drive root, more than kManyPhotos.
std::vector<std::string> FinishQuestions(const std::string &folder, bool driveRoot,
                                         std::size_t photoCount);
// The prefix trimmed of blanks; empty in error when it is fine, else the message.
std::string TrimPrefix(const std::string &prefix, std::string &error);
// Stores the page with the folder ending in "/" and the prefix trimmed.
bool StoreOutputPage(Catalogue &catalogue, const OutputPage &page);

} // namespace vmk::publish
