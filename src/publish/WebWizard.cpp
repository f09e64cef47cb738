/*
 * Holds the logic of the three HTML generator wizard pages apart from their widgets. Each Read
 * function turns catalogue options into a page struct, and each Check function returns an empty
 * string or the message to show. Each Store function writes the page back as options inside an
 * OptionWriteBurst, chaining the writes with && so the first failed write skips the rest and the
 * result is false. The info page maps catalogue columns to check boxes, and CheckedCodes packs the
 * checked ones back into the fixed option array. ListTemplates serves the style page, and
 * FinishQuestions and TrimPrefix serve the output page.
 */
#include "publish/WebWizard.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ColumnDefinition.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vmk::publish {
namespace {

bool Checked(const OptionArray &codes, int code)
{
    // Code 0 marks an empty slot in the stored array, so it never counts as checked, even though
    // every unused slot holds 0.
    return code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The checked boxes' codes in box order, the rest 0.
OptionArray CheckedCodes(const std::vector<CodeBox> &boxes)
{
    // Checked codes are packed from slot 0 in box order, and any beyond the array's size are
    // dropped. For example, boxes 3 (checked), 5 (not checked) and 7 (checked) give {3, 7, 0,
    // ...}.
    OptionArray codes{};
    std::size_t next = 0;
    for (const CodeBox &box : boxes) {
        if (box.checked && next < codes.size())
            codes[next++] = static_cast<std::int16_t>(box.code);
    }
    return codes;
}

} // namespace

std::vector<std::string> ListTemplates(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form, an unreadable or missing folder yields no entries instead of
    // throwing.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // size > 4 leaves out a file named only ".xml". For example, "Plain.xml" lists as "Plain";
        // a folder named "x.xml" is skipped.
        if (name.size() > 4 && name.ends_with(".xml") && entry.is_regular_file(error))
            names.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(names.begin(), names.end());
    return names;
}

StylePage ReadStylePage(const Catalogue &catalogue)
{
    // With nothing stored, the page opens on kDefaultTemplate and 5 rows.
    return {catalogue.GetTextOption("HTML_PrimaryTemplate", kDefaultTemplate),
            catalogue.GetIntOption("HTML_RowsPerPage", 5)};
}

std::string CheckStylePage(const StylePage &page)
{
    if (page.templateName.empty())
        return std::string(kTemplateMustBeSelected);
    // These bounds are the same 1 to 50 that JobFromOptions clamps to.
    if (page.rowsPerPage < 1 || page.rowsPerPage > 50)
        return std::string(kRowsPerPageRange);
    return {};
}

bool StoreStylePage(Catalogue &catalogue, const StylePage &page)
{
    const Catalogue::OptionWriteBurst burst(catalogue);
    return catalogue.SetTextOption("HTML_PrimaryTemplate", page.templateName, HeaderWrite::Now)
        && catalogue.SetIntOption("HTML_RowsPerPage", static_cast<std::int16_t>(page.rowsPerPage),
                                  HeaderWrite::Now);
}

InfoPage ReadInfoPage(Catalogue &catalogue)
{
    InfoPage page;
    page.primaryTitle = catalogue.GetTextOption("HTML_PrimaryTitle", "");
    page.secondaryTitle = catalogue.GetTextOption("HTML_SecondaryTitle", "");
    page.trailingFooter = catalogue.GetTextOption("HTML_TrailingFooter", "");
    page.homeWebPage = catalogue.GetTextOption("HTML_HomeWebPage", "");
    // The stored value is clamped to 0..5 so it always indexes kSeparatorNames; a stored 9 shows
    // as "Tilde".
    page.separator = std::clamp<int>(catalogue.GetIntOption("HTML_SepValue", 0), 0,
                                     static_cast<int>(std::size(kSeparatorNames)) - 1);
    page.columnNames = catalogue.GetIntOption("HTML_ColumnNames", 0) != 0;
    page.minimalIndex = catalogue.GetIntOption("HTML_MinimalIndexInfo", 0) != 0;
    page.fileName = catalogue.GetIntOption("HTMLOutputFilenames", 0) != 0;
    const OptionArray info = catalogue.GetArrayOption("HTMLOutputColumns", 0);
    const OptionArray index = catalogue.GetArrayOption("HTMLIndexColumns", 0);
    for (const ColumnDefinition &column : catalogue.columns()) {
        const int id = column.identifier;
        // A date/time column gives two boxes, id and id + 256, the same encoding the job's
        // infoColumns use for date and time parts.
        if (column.type == kDateTime) {
            page.columnBoxes.push_back({column.name + "(date)", id, Checked(info, id)});
            page.columnBoxes.push_back({column.name + "(time)", id + 256, Checked(info, id + 256)});
        } else {
            page.columnBoxes.push_back({column.name, id, Checked(info, id)});
        }
        // Only column types from kSingleSelection to kTwoFieldNeedsField2 can be an index, and the
        // list stops growing at 12.
        if (column.type >= kSingleSelection && column.type <= kTwoFieldNeedsField2
            && page.indexBoxes.size() < kMaxIndexBoxes)
            page.indexBoxes.push_back({column.name, id, Checked(index, id)});
    }
    // The cut comes after the loop, and date/time columns take two boxes each, so the columns that
    // come last lose their boxes first.
    if (page.columnBoxes.size() > kMaxInfoBoxes)
        page.columnBoxes.resize(kMaxInfoBoxes);
    return page;
}

std::string CheckInfoPage(const InfoPage &page, const std::string &templateName)
{
    const bool anyIndex = std::any_of(page.indexBoxes.begin(), page.indexBoxes.end(),
                                      [](const CodeBox &box) { return box.checked; });
    // A tree-view template is recognised by "Tree View" anywhere in its name; kDefaultTemplate
    // contains it, so the default needs an index.
    if (!anyIndex && templateName.find("Tree View") != std::string::npos)
        return std::string(kIndexNeededForTreeView);
    return {};
}

bool StoreInfoPage(Catalogue &catalogue, const InfoPage &page)
{
    const Catalogue::OptionWriteBurst burst(catalogue);
    const auto flag = [](bool on) {
        return static_cast<std::int16_t>(on ? 1 : 0);
    };
    return catalogue.SetTextOption("HTML_PrimaryTitle", page.primaryTitle, HeaderWrite::Now)
        && catalogue.SetTextOption("HTML_SecondaryTitle", page.secondaryTitle, HeaderWrite::Now)
        && catalogue.SetTextOption("HTML_TrailingFooter", page.trailingFooter, HeaderWrite::Now)
        && catalogue.SetTextOption("HTML_HomeWebPage", page.homeWebPage, HeaderWrite::Now)
        && catalogue.SetIntOption("HTML_ColumnNames", flag(page.columnNames), HeaderWrite::Now)
        && catalogue.SetIntOption("HTML_SepValue", static_cast<std::int16_t>(page.separator),
                                  HeaderWrite::Now)
        && catalogue.SetIntOption("HTML_MinimalIndexInfo", flag(page.minimalIndex),
                                  HeaderWrite::Now)
        && catalogue.SetArrayOption("HTMLOutputColumns", CheckedCodes(page.columnBoxes),
                                    HeaderWrite::Now)
        && catalogue.SetIntOption("HTMLOutputFilenames", flag(page.fileName), HeaderWrite::Now)
        && catalogue.SetArrayOption("HTMLIndexColumns", CheckedCodes(page.indexBoxes),
                                    HeaderWrite::Now);
}

OutputPage ReadOutputPage(const Catalogue &catalogue)
{
    return {catalogue.GetTextOption("HTML_OutputDirectory", ""),
            catalogue.GetTextOption("HTML_OutputFilePrefix", ""),
            catalogue.GetTextOption("HTML_BannerHTMLTag", "")};
}

std::vector<std::string> FinishQuestions(const std::string &folder, bool driveRoot,
                                         std::size_t photoCount)
{
    std::vector<std::string> questions;
    if (driveRoot)
        questions.push_back("Are you sure that you want to export to " + folder);
    // The test is strictly greater: 100 photos asks nothing, and 101 adds the second question.
    if (photoCount > kManyPhotos) {
        questions.push_back("Are you sure that you want to create web pages for "
                            + std::to_string(photoCount)
                            + " photos.\nIt could take a long time and require a lot of disk "
                              "space.");
    }
    return questions;
}

std::string TrimPrefix(const std::string &prefix, std::string &error)
{
    // Only spaces are trimmed, not tabs. An all-space or empty prefix becomes empty.
    const std::size_t first = prefix.find_first_not_of(' ');
    const std::string trimmed = first == std::string::npos
        ? std::string()
        : prefix.substr(first, prefix.find_last_not_of(' ') - first + 1);
    // The trimmed text is returned even when it is refused. For example, "  web_ " gives "web_"
    // with no error, while "a/b" or "x..y" give kPrefixNotAName.
    const bool bad = trimmed.find_first_of("/\\") != std::string::npos
        || trimmed.find("..") != std::string::npos;
    error = bad ? std::string(kPrefixNotAName) : std::string();
    return trimmed;
}

bool StoreOutputPage(Catalogue &catalogue, const OutputPage &page)
{
    std::string error;
    const std::string prefix = TrimPrefix(page.prefix, error);
    // A trailing "/" is added when missing, so "C:/out" is stored as "C:/out/" and an empty folder
    // as "/".
    const std::string folder = page.folder.ends_with('/') ? page.folder : page.folder + "/";
    const Catalogue::OptionWriteBurst burst(catalogue);
    return catalogue.SetTextOption("HTML_OutputFilePrefix", prefix, HeaderWrite::Now)
        && catalogue.SetTextOption("HTML_BannerHTMLTag", page.banner, HeaderWrite::Now)
        && catalogue.SetTextOption("HTML_OutputDirectory", folder, HeaderWrite::Now);
}

} // namespace vmk::publish
