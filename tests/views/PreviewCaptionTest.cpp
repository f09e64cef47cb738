/*
 * Tests for the caption helpers behind the photo pane. PreviewCaptionShown decides from the view
 * mode and two options whether a caption appears. PreviewCaptionCodes picks the column codes to
 * print. PreviewCaptionText formats a photo's attribute values with the chosen separator and
 * optional column names. The helpers below build option sets and attributes in memory, so no
 * catalogue file is involved.
 */
#include "views/PreviewCaption.h"

#include "catalogue/Defaults.h"
#include "catalogue/PhotoValues.h"
#include "platform/SettingsStore.h"
#include "store/DirectoryInfo.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Codes = std::vector<std::int16_t>;

DatabaseOption Int(std::string name, std::int16_t value)
{
    DatabaseOption option;
    option.kind = OptionKind::Integer;
    option.name = std::move(name);
    option.integer = value;
    return option;
}

// The whole fixed array is filled with rest first and then overwritten from the front by values.
// So {} with rest -1 gives an all -1 array, and {5, 0, 257} leaves zeros after the third entry.
DatabaseOption Array(std::string name, std::initializer_list<std::int16_t> values,
                     std::int16_t rest = 0)
{
    DatabaseOption option;
    option.kind = OptionKind::Array;
    option.name = std::move(name);
    option.array.fill(rest);
    std::copy(values.begin(), values.end(), option.array.begin());
    return option;
}

DatabaseOptions Options(std::initializer_list<DatabaseOption> list)
{
    DatabaseOptions options;
    for (const DatabaseOption &option : list)
        options.set(option);
    return options;
}

// The attribute key is '$' followed by the raw id byte.
Attribute Value(std::uint8_t id, std::vector<std::uint8_t> value)
{
    return {std::string("$") + static_cast<char>(id), std::move(value)};
}

TEST(PreviewCaptionTest, CaptionFollowsTheViewModeAndItsOption)
{
    struct Case
    {
        int mode;
        DatabaseOptions options;
        bool shown;
    };
    // Modes 0 and 1 follow Options_PV_ThumbOnlyInfo and ignore ThumbInfoInfo, while modes 2 and 3
    // follow Options_PV_ThumbInfoInfo. The last two cases set the other mode's option to show it
    // is ignored.
    const Case cases[] = {
        {0, {}, true}, // thumbnails only: shown by default
        {1, {}, true},
        {2, {}, false}, // with columns: hidden by default
        {3, {}, false},
        {0, Options({Int("Options_PV_ThumbOnlyInfo", 0)}), false},
        {1, Options({Int("Options_PV_ThumbInfoInfo", 0)}), true},
        {3, Options({Int("Options_PV_ThumbInfoInfo", 1)}), true},
        {2, Options({Int("Options_PV_ThumbOnlyInfo", 1), Int("Options_PV_ThumbInfoInfo", 0)}),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(PreviewCaptionShown(c.mode, c.options), c.shown) << "mode " << c.mode;
    }
}

TEST(PreviewCaptionTest, CodesComeFromTheChosenColumnsOrEveryColumn)
{
    // The default columns give five entries, the first a date-time column. The expected code lists
    // depend on that.
    const ColumnList columns = DefaultColumns(MemorySettingsStore());
    ASSERT_EQ(columns.size(), 5u);
    ASSERT_EQ(columns[0].type, kDateTime);
    struct Case
    {
        const char *what;
        DatabaseOptions options;
        Codes codes;
    };
    // The date-time column yields two codes, 1 and 257, and 1000 is appended for the file name
    // unless Options_PV_Filenames is 0. Chosen columns keep their order and skip zero entries, so
    // {5, 0, 257} gives {5, 257, 1000}. An all -1 array counts as unset.
    const Case cases[] = {
        {"unset: every column, date and time, then the name", {}, {1, 257, 2, 3, 4, 5, 1000}},
        {"without the name", Options({Int("Options_PV_Filenames", 0)}), {1, 257, 2, 3, 4, 5}},
        {"unset array marker",
         Options({Array("Options_PV_OutputColumns", {}, -1)}),
         {1, 257, 2, 3, 4, 5, 1000}},
        {"chosen columns in their order",
         Options({Array("Options_PV_OutputColumns", {5, 0, 257})}),
         {5, 257, 1000}},
        {"nothing chosen, no name",
         Options({Array("Options_PV_OutputColumns", {}), Int("Options_PV_Filenames", 0)}),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PreviewCaptionCodes(c.options, columns), c.codes) << c.what;
    }
}

TEST(PreviewCaptionTest, TextUsesSeparatorAndColumnNames)
{
    const ColumnList columns = DefaultColumns(MemorySettingsStore());
    DirectoryInfo photo;
    photo.name = "a.jpg";
    std::vector<std::uint8_t> persons;
    std::string error;
    const std::vector<FieldPair> people = {{"John", "Smith"}};
    ASSERT_TRUE(EncodePairList(people, persons, error));
    photo.attributes = {Value(1, EncodeDateTimeValue({2001, 3, 7, 16 * 3600 + 22 * 60 + 2})),
                        Value(2, persons), Value(5, EncodeTextValue("one\ntwo"))};
    // Empty options use "; " between values, and the newline inside the notes text is printed as a
    // space.
    EXPECT_EQ(PreviewCaptionText(photo, {}, columns),
              "3/07/2001 4:22:01 PM; John Smith; one two; a.jpg");
    EXPECT_EQ(
        PreviewCaptionText(
            photo, Options({Int("Options_PV_ColumnNames", 1), Int("Options_PV_SepValue", 4)}),
            columns),
        "Date: 3/07/2001 4:22:01 PM | Persons: John Smith | Notes: one two | File Name: a.jpg");
    // Choosing only column 2 still appends the file name, and separator 2 is a newline.
    EXPECT_EQ(PreviewCaptionText(
                  photo,
                  Options({Array("Options_PV_OutputColumns", {2}), Int("Options_PV_SepValue", 2)}),
                  columns),
              "John Smith\na.jpg");
    // Only 0 to 5 have their own separators. Any other value, including 6 and -1, falls back to ";
    // ".
    const std::pair<int, std::string_view> separators[] = {
        {0, "; "}, {1, ", "}, {2, "\n"}, {3, "  "}, {4, " | "}, {5, " ~ "}, {6, "; "}, {-1, "; "}};
    for (const auto &[value, text] : separators) {
        EXPECT_EQ(CaptionSeparator(value), text) << value;
    }
}

} // namespace
} // namespace vmk
