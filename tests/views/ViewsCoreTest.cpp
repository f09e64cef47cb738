// The photo list's rules without widgets: sort keys, the stored column order, the font record,
// the drag block, the grid arithmetic and the thumbnail cache.

#include "ColumnFixtures.h"
#include "catalogue/ColumnDefinition.h"
#include "catalogue/PhotoValues.h"
#include "store/DirectoryInfo.h"
#include "views/BackgroundQueue.h"
#include "views/DragBlock.h"
#include "views/FontRecord.h"
#include "views/GridLayout.h"
#include "views/PhotoColumns.h"
#include "views/PhotoSort.h"
#include "views/ThumbnailCache.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// --- Sorting ------------------------------------------------------------------------------------

using test::MakeColumn;

struct Photos
{
    std::vector<std::unique_ptr<DirectoryInfo>> owned;
    std::vector<DirectoryInfo *> rows;

    DirectoryInfo &add(std::string name)
    {
        owned.push_back(std::make_unique<DirectoryInfo>());
        owned.back()->name = std::move(name);
        owned.back()->serial = static_cast<std::uint32_t>(owned.size());
        rows.push_back(owned.back().get());
        return *owned.back();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const DirectoryInfo *row : rows)
            result.push_back(row->name);
        return result;
    }
};

void SetValue(DirectoryInfo &photo, const ColumnDefinition &column, std::vector<std::uint8_t> value)
{
    photo.attributes.push_back({column.attributeName(), std::move(value)});
}

// Each value's fourth field is seconds within the day (16*3600 + 6*60 + 1 is 16:06:01). The format
// shows only minutes, so the two rows one minute apart test that the sort reads the stored time.
// The row with no attribute and the all-zero date both come before the oldest real date.
TEST(PhotoSortTest, DatesOrderByDayThenTimeWithUndatedFirst)
{
    const ColumnDefinition date = MakeColumn(1, kDateTime, "%Y-%m-%d %h:%M");
    Photos photos;
    SetValue(photos.add("later minute"), date,
             EncodeDateTimeValue({2003, 7, 14, 16 * 3600 + 6 * 60 + 1}));
    SetValue(photos.add("earlier minute"), date,
             EncodeDateTimeValue({2003, 7, 14, 16 * 3600 + 5 * 60 + 1}));
    SetValue(photos.add("day without time"), date, EncodeDateTimeValue({2003, 7, 14, 0}));
    photos.add("no value at all");
    SetValue(photos.add("zero date"), date, EncodeDateTimeValue({0, 0, 0, 0}));
    SetValue(photos.add("earlier year"), date, EncodeDateTimeValue({1999, 12, 31, 5}));
    SetValue(photos.add("next month"), date, EncodeDateTimeValue({2003, 8, 1, 0}));

    // The column points at the date definition, so SortPhotos reads the date attribute of each
    // row.
    const PhotoColumn column{PhotoColumnKind::User, "Date", 75, &date};
    SortPhotos(photos.rows, column, false);
    EXPECT_EQ(photos.names(),
              (std::vector<std::string>{"no value at all", "zero date", "earlier year",
                                        "day without time", "earlier minute", "later minute",
                                        "next month"}));
    // Only the first two rows are checked when descending; where the undated rows land in that
    // order is left open.
    SortPhotos(photos.rows, column, true);
    EXPECT_EQ(photos.names().front(), "next month");
    EXPECT_EQ(photos.names()[1], "later minute");
}

// Every value is set through EncodeTextValue except the empty one. That row gets no attribute at
// all, and it still sorts first.
TEST(PhotoSortTest, TextIsComparedByteByByteAndCaseSensitive)
{
    const ColumnDefinition text = MakeColumn(5, kSingleLineText, "%1");
    Photos photos;
    // "é" is two UTF-8 bytes, both above 0x7F. Compared byte by byte, it falls after every ASCII
    // letter.
    for (const char *value : {"b", "a", "B", "Zebra", "é", "", "ab", "A"}) {
        DirectoryInfo &photo = photos.add(value[0] == 0 ? "(empty)" : value);
        if (value[0] != 0)
            SetValue(photo, text, EncodeTextValue(value));
    }
    const PhotoColumn column{PhotoColumnKind::User, "Text", 150, &text};
    SortPhotos(photos.rows, column, false);
    // Capitals before small letters; the two-byte "é" after every ASCII letter.
    EXPECT_EQ(photos.names(),
              (std::vector<std::string>{"(empty)", "A", "B", "Zebra", "a", "ab", "b", "é"}));
}

// The cases run one after another on the same rows, so each sort starts from the order the
// previous case left behind.
TEST(PhotoSortTest, ThumbnailSoundAndFileNameKeys)
{
    Photos photos;
    // Only c.jpg (90) and B.jpg (12) get a value in slot 5. When ascending by Sound, the two rows
    // without one come first.
    photos.add("c.jpg").slot(5) = 90;
    photos.add("a.jpg");
    photos.add("B.jpg").slot(5) = 12;
    photos.add("b.jpg");
    // The Thumbnail expectations follow the serials given by add: c=1, a=2, B=3, b=4. Descending
    // reverses them. FileName ascending puts "B.jpg" first because capitals come before small
    // letters byte by byte.
    const struct
    {
        PhotoColumnKind kind;
        bool descending;
        std::vector<std::string> expected;
    } cases[] = {
        {PhotoColumnKind::Sound, false, {"a.jpg", "b.jpg", "B.jpg", "c.jpg"}},
        {PhotoColumnKind::Sound, true, {"c.jpg", "B.jpg", "a.jpg", "b.jpg"}},
        {PhotoColumnKind::FileName, false, {"B.jpg", "a.jpg", "b.jpg", "c.jpg"}},
        {PhotoColumnKind::Thumbnail, true, {"b.jpg", "B.jpg", "a.jpg", "c.jpg"}},
        {PhotoColumnKind::Thumbnail, false, {"c.jpg", "a.jpg", "B.jpg", "b.jpg"}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(test.kind))
                     + (test.descending ? " descending" : " ascending"));
        SortPhotos(photos.rows, PhotoColumn{test.kind, "", 0, nullptr}, test.descending);
        EXPECT_EQ(photos.names(), test.expected)
            << static_cast<int>(test.kind) << (test.descending ? " descending" : " ascending");
    }
}

// --- Columns ------------------------------------------------------------------------------------

OptionArray Stored(std::initializer_list<int> values)
{
    // Entries not listed stay 0. Inside the column count a 0 makes the order invalid (the "entry
    // 0" and "unset" cases). Past the count it is ignored.
    OptionArray stored{};
    std::size_t i = 0;
    for (int value : values)
        stored[i++] = static_cast<std::int16_t>(value);
    return stored;
}

// Stored entries are 1-based column numbers from 1 to 20, and the result is 0-based. For example
// {3, 1, 4, 2} gives {2, 0, 3, 1}. Any entry that is out of range or repeated, or any count of
// zero, gives no order.
TEST(ColumnOrderTest, OnlyAPermutationOfTheColumnsIsUsed)
{
    const struct
    {
        const char *what;
        OptionArray stored;
        int count;
        std::optional<std::vector<int>> expected;
    } cases[] = {
        {"natural", Stored({1, 2, 3, 4}), 4, std::vector<int>{0, 1, 2, 3}},
        {"moved", Stored({3, 1, 4, 2}), 4, std::vector<int>{2, 0, 3, 1}},
        {"extra entries ignored", Stored({2, 1, 3, 7, 9}), 3, std::vector<int>{1, 0, 2}},
        {"entry 0", Stored({1, 0, 3, 4}), 4, std::nullopt},
        {"entry above 20", Stored({1, 2, 21, 4}), 4, std::nullopt},
        {"column twice", Stored({1, 2, 2, 4}), 4, std::nullopt},
        {"column past the count", Stored({1, 2, 3, 5}), 4, std::nullopt},
        {"fewer columns than before", Stored({1, 2, 3, 4, 5, 6, 7, 8}), 8,
         std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}},
        {"negative", Stored({-1, 2}), 2, std::nullopt},
        {"unset", OptionArray{}, 3, std::nullopt},
        {"no columns", Stored({1}), 0, std::nullopt},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(ValidColumnOrder(test.stored, test.count), test.expected) << test.what;
    }
    // StoredColumnOrder goes the other way and adds one to each index: {2, 0, 1} becomes {3, 1,
    // 2}.
    EXPECT_EQ(StoredColumnOrder({2, 0, 1}), Stored({3, 1, 2}));
}

// With no option stored, index 3 and index 2 fall back to the given percent, while index 0 gives
// 80. Index 2 reads the unsuffixed "StartupLastWindowSize", and indices 1 and 3 read the "_1" and
// "_3" names. A stored 0 comes back as 1.
TEST(ColumnOrderTest, SplitterPercentFallbacks)
{
    DatabaseOptions none;
    EXPECT_EQ(SplitterPercent(none, 3, 50), 50);
    EXPECT_EQ(SplitterPercent(none, 2, 37), 37);
    EXPECT_EQ(SplitterPercent(none, 0, 37), 80);
    DatabaseOptions options;
    options.set({OptionKind::Integer, "StartupLastWindowSize", 44, {}, ""});
    EXPECT_EQ(SplitterPercent(options, 2, 37), 44);
    EXPECT_EQ(SplitterPercent(options, 1, 37), 80);
    options.set({OptionKind::Integer, "StartupLastWindowSize_1", 65, {}, ""});
    options.set({OptionKind::Integer, "StartupLastWindowSize_3", 0, {}, ""});
    EXPECT_EQ(SplitterPercent(options, 1, 37), 65);
    EXPECT_EQ(SplitterPercent(options, 3, 37), 1); // never a pane of no width
    // The first size as a whole percent of the sum: 333 * 100 / (333 + 667) = 33.3, truncated to
    // 33. Two zero sizes have no sum to divide by, so nothing is stored.
    EXPECT_EQ(StoredSplitterPercent(333, 667), 33);
    EXPECT_EQ(StoredSplitterPercent(0, 0), std::nullopt);
}

// --- Font record ---------------------------------------------------------------------------------

TEST(FontRecordTest, RoundTripAndByteLayout)
{
    FontRecord font;
    font.height = -13;
    font.weight = 700;
    font.italic = true;
    font.underline = false;
    font.face = "DejaVu Sans";
    const OptionArray stored = EncodeFontRecord(font);
    // The record is a sequence of 16-bit entries. The 32-bit height -13 takes entries 0 and 1, low
    // half first, so entry 1 holds the sign bits (-1). Weight is entry 4, italic entry 5 and
    // underline entry 6.
    EXPECT_EQ(stored[0], -13);
    EXPECT_EQ(stored[1], -1); // the sign of a 32-bit height
    EXPECT_EQ(stored[2], 0);
    EXPECT_EQ(stored[3], 0);
    EXPECT_EQ(stored[4], 700);
    EXPECT_EQ(stored[5], 1);
    EXPECT_EQ(stored[6], 0);
    EXPECT_EQ(stored[7], 'D' | ('e' << 8)); // the face name starts at byte 14
    EXPECT_EQ(DecodeFontRecord(stored), font);

    // The face area holds 34 bytes including a terminating NUL, so at most 33 characters survive.
    // The 40 'x' are cut to 33, and the trailing "é" is lost with them.
    font.face = std::string(40, 'x') + "é";
    const FontRecord cut = DecodeFontRecord(EncodeFontRecord(font));
    EXPECT_EQ(cut.face, std::string(33, 'x'));
    // An all-zero record reads back as unset.
    EXPECT_FALSE(DecodeFontRecord(OptionArray{}).isSet());

    // A face filling all 34 bytes without a NUL is read up to the end of the record.
    OptionArray full{};
    // Every byte of the array becomes 'A', and entry 0 then gets a non-zero height.
    full.fill(0x4141);
    full[0] = 10;
    EXPECT_EQ(DecodeFontRecord(full).face, std::string(34, 'A'));

    // A face written on Windows in its 8-bit code page.
    OptionArray windows{};
    windows[0] = 13;
    // Low byte 'C', high byte 0xE9. The decoder turns that 8-bit byte into the two UTF-8 bytes C3
    // A9.
    windows[7] = static_cast<std::int16_t>('C' | (0xE9 << 8));
    EXPECT_EQ(DecodeFontRecord(windows).face, "C\xC3\xA9");
}

TEST(FontRecordTest, OptionThatIsMissingOrNoArrayIsUnset)
{
    DatabaseOptions options;
    // A missing option and an option carrying only an integer both read as an unset font.
    EXPECT_FALSE(FontRecordOption(options, "PictureFont").isSet());
    DatabaseOption integer;
    integer.name = "PictureFont";
    integer.integer = 3;
    options.set(integer);
    EXPECT_FALSE(FontRecordOption(options, "PictureFont").isSet());
}

// --- Drag block ----------------------------------------------------------------------------------

std::uint32_t U32(const std::vector<std::uint8_t> &bytes)
{
    // Little-endian read. The top byte is widened to uint32 before the shift by 24, so a byte of
    // 0x80 or more never shifts into the sign bit of an int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)
        | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

TEST(DragBlockTest, ExactBytes)
{
    const std::vector<std::string> names = {"a.jpg", "IMG 2.JPG"};
    // The layout is a 4-byte little-endian length n of the name area, the path NUL-padded to byte
    // 264, the names each followed by a NUL, then one closing NUL. That makes 4 + 260 + n + 1
    // bytes in all.
    const auto block = BuildDragBlock("/home/me/photos.vmk", names);
    ASSERT_TRUE(block);
    // "a.jpg" plus its NUL is 6 bytes, and "IMG 2.JPG" plus its NUL is 10.
    const std::uint32_t n = 6 + 10;
    EXPECT_EQ(U32(*block), n);
    ASSERT_EQ(block->size(), n + 265);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(block->data() + 4)),
              "/home/me/photos.vmk");
    // Everything from the end of the 19-character path up to byte 264 is zero, including the
    // path's own NUL.
    EXPECT_TRUE(std::all_of(block->begin() + 4 + 19, block->begin() + 264,
                            [](std::uint8_t b) { return b == 0; }));
    const std::string area(reinterpret_cast<const char *>(block->data() + 264), n + 1);
    EXPECT_EQ(area, std::string("a.jpg\0IMG 2.JPG\0\0", 17));
    const auto parsed = ParseDragBlock(*block);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->cataloguePath, "/home/me/photos.vmk");
    EXPECT_EQ(parsed->names, names);
}

TEST(DragBlockTest, PathThatDoesNotFitIsNotOffered)
{
    // The path area is 260 bytes. A 259-character path still fits with its NUL, a 260-character
    // one does not, and an empty path is refused as well.
    EXPECT_TRUE(BuildDragBlock(std::string(259, 'p'), {}));
    EXPECT_FALSE(BuildDragBlock(std::string(260, 'p'), {}));
    EXPECT_FALSE(BuildDragBlock("", {}));
}

TEST(DragBlockTest, ManyLongNamesStopBeforeTenThousandBytes)
{
    std::vector<std::string> names;
    // Each name is 65 to 68 characters plus a NUL. 2000 of them far exceed the limit, so only a
    // leading run of names is kept, in the order given.
    for (int i = 0; i < 2000; ++i)
        names.push_back(std::string(60, 'n') + std::to_string(i) + ".jpg");
    const auto block = BuildDragBlock("/p.vmk", names);
    ASSERT_TRUE(block);
    EXPECT_LT(block->size(), 10'000u);
    const auto parsed = ParseDragBlock(*block);
    ASSERT_TRUE(parsed);
    const std::size_t kept = parsed->names.size();
    ASSERT_GT(kept, 0u);
    // The next name would have reached the limit.
    EXPECT_GE(block->size() + names[kept].size() + 1, 10'000u);
    EXPECT_TRUE(std::equal(parsed->names.begin(), parsed->names.end(), names.begin()));
}

TEST(DragBlockTest, DamagedBlocksAreRefused)
{
    auto block = *BuildDragBlock("/p.vmk", std::vector<std::string>{"x"});
    auto longer = block;
    // A length of 200 says the name area runs past the bytes present.
    longer[0] = 200; // the name area would run past the end
    EXPECT_FALSE(ParseDragBlock(longer));
    auto noNul = block;
    // The block for "x" holds 'x', NUL, NUL from byte 264. Putting 'y' at 265, setting n to 2 and
    // cutting the block at 266 leaves "xy" with no terminator.
    noNul[264 + 1] = 'y'; // the last name loses its NUL
    noNul[0] = 2;
    EXPECT_FALSE(ParseDragBlock(std::span(noNul).first(266)));
    // 100 bytes do not even reach the end of the 264-byte header.
    EXPECT_FALSE(ParseDragBlock(std::span(block).first(100)));
}

// --- Grid
// ------------------------------------------------------------------------------------------

TEST(GridLayoutTest, ColumnsAndCells)
{
    constexpr int kScrollBar = 17;
    const struct
    {
        bool large;
        int width;
        int columns;
        int cellWidth;
    } cases[] = {
        {false, 400 - kScrollBar, 4, (383 - 2) / 4}, // below 396 after the scroll bar
        {false, 99, 1, 97},
        {false, 100, 2, 49},
        {false, 676, 8, 84},
        {true, 3000, 8, 374},
        {true, 199, 1, 197},
        {true, 20, 1, 32}, // never narrower than 32
        {true, 1110, 8, 138},
        {true, 1109, 7, 158},
        {false, -5, 1, 32},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.width);
        const GridLayout layout = ComputeGridLayout(test.large, test.width, 300, 10);
        EXPECT_EQ(layout.columns, test.columns) << test.width;
        EXPECT_EQ(layout.cellWidth, test.cellWidth) << test.width;
        EXPECT_EQ(layout.cellHeight, test.cellWidth * 3 / 4) << test.width;
    }
    // Ten photos, four across, need ceil(10 / 4) = 3 rows. The extent is 4 * 95 by 3 * 71. With
    // 250 pixels of height, three rows of 71 (213) fit, so here the page height equals the extent
    // height.
    const GridLayout layout = ComputeGridLayout(false, 383, 250, 10);
    EXPECT_EQ(layout.rows, 3);
    EXPECT_EQ(layout.extentWidth, 4 * 95);
    EXPECT_EQ(layout.extentHeight, 3 * 71);
    EXPECT_EQ(layout.pageHeight, 3 * 71);
}

TEST(GridLayoutTest, KeysMoveAndClamp)
{
    // 30 photos in 8 rows of 4. A page of 250 pixels holds three whole rows of 71, so PageDown
    // moves 12 (from 1 to 13). Moves are clamped to 0..29: Up from 2 stops at 0 and PageDown from
    // 25 stops at 29. From -1 (no focus), Down goes to the first photo.
    const GridLayout layout = ComputeGridLayout(false, 383, 250, 30); // 4 across, cells 95 x 71
    const struct
    {
        GridKey key;
        int from;
        int expected;
    } cases[] = {
        {GridKey::Right, 5, 6},   {GridKey::Left, 0, 0},      {GridKey::Down, 5, 9},
        {GridKey::Up, 2, 0},      {GridKey::PageDown, 1, 13}, {GridKey::PageDown, 25, 29},
        {GridKey::PageUp, 13, 1}, {GridKey::Home, 17, 0},     {GridKey::End, 3, 29},
        {GridKey::Right, 29, 29}, {GridKey::Down, -1, 0},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.from);
        EXPECT_EQ(GridKeyTarget(test.key, test.from, 30, layout, 383, 250), test.expected)
            << static_cast<int>(test.key) << " from " << test.from;
    }
    // With no photos there is no target, and the result is -1.
    EXPECT_EQ(GridKeyTarget(GridKey::Home, 0, 0, layout, 383, 250), -1);
}

TEST(GridLayoutTest, ClicksChangeTheSelection)
{
    // The first argument is the clicked photo and the second the anchor. With shift, the range
    // runs from the click to the anchor after clearing. With no anchor (-1), it shrinks to the
    // clicked photo alone.
    const GridClick shift = ClickSelection(3, 7, false, true, false);
    EXPECT_TRUE(shift.clearFirst);
    EXPECT_EQ(shift.from, 3);
    EXPECT_EQ(shift.to, 7);
    EXPECT_TRUE(shift.focusClicked);
    const GridClick shiftAlone = ClickSelection(4, -1, false, true, false);
    EXPECT_EQ(shiftAlone.from, 4);
    EXPECT_EQ(shiftAlone.to, 4);
    // With the third argument set, the click toggles one photo without clearing. Whether the
    // clicked photo takes focus then depends on the fifth argument together with the third, as the
    // next line shows.
    const GridClick ctrlOff = ClickSelection(2, 0, true, false, true);
    EXPECT_TRUE(ctrlOff.toggle);
    EXPECT_FALSE(ctrlOff.clearFirst);
    EXPECT_FALSE(ctrlOff.focusClicked);
    EXPECT_TRUE(ClickSelection(2, 0, false, false, true).focusClicked);
    const GridClick plain = ClickSelection(9, 1, false, false, false);
    EXPECT_TRUE(plain.clearFirst);
    EXPECT_FALSE(plain.toggle);
    EXPECT_EQ(plain.from, 9);
}

// --- Thumbnail cache -------------------------------------------------------------------------

// A loader that counts its loads; the picture of a photo is its serial number.
struct CountingLoader
{
    // The 120 is the cache's capacity. The least-recently-wanted test shows an entry being dropped
    // when a fourth arrives in a cache of 3.
    ThumbnailCache<int> cache{120};
    std::map<std::uint32_t, int> loads;

    void show(const std::vector<std::uint32_t> &serials)
    {
        // request returns only the serials that still need a load. Each one is delivered at once
        // with its current ticket, so every delivery must be accepted.
        for (std::uint32_t serial : cache.request(serials)) {
            ++loads[serial];
            ASSERT_TRUE(cache.deliver(serial, cache.ticket(serial), static_cast<int>(serial)));
        }
    }
    int total() const
    {
        int sum = 0;
        for (const auto &entry : loads)
            sum += entry.second;
        return sum;
    }
};

std::vector<std::uint32_t> Screen(const std::vector<std::uint32_t> &rows, std::size_t top,
                                  std::size_t count)
{
    // The end is clamped to the row count, so a screen near the bottom is shorter instead of
    // running past the vector.
    return {rows.begin() + static_cast<std::ptrdiff_t>(top),
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), top + count))};
}

TEST(ThumbnailCacheTest, ScrollingWithinScreenfulsLoadsEachPhotoOnce)
{
    CountingLoader loader;
    std::vector<std::uint32_t> rows(300);
    std::iota(rows.begin(), rows.end(), 1000u);
    // 40 photos on screen, scrolled down and back up by a few rows at a time.
    for (int pass = 0; pass < 3; ++pass) {
        // Tops 0 to 60 with 40 rows on screen touch rows 0 to 99, which is 100 photos. That fits
        // within the capacity of 120, so nothing is evicted and repeat passes load nothing.
        for (std::size_t top = 0; top <= 60; top += 4)
            loader.show(Screen(rows, top, 40));
        for (std::size_t top = 60; top > 0; top -= 4)
            loader.show(Screen(rows, top, 40));
    }
    EXPECT_EQ(loader.total(), 100);
    for (const auto &entry : loader.loads)
        EXPECT_EQ(entry.second, 1) << entry.first;
}

TEST(ThumbnailCacheTest, ADeletedRowNeverShowsANeighboursPicture)
{
    CountingLoader loader;
    std::vector<std::uint32_t> rows(30);
    std::iota(rows.begin(), rows.end(), 1u);
    loader.show(rows);
    // The cache is keyed by serial, not by row position. Rows that move up keep their own
    // pictures, and only the forgotten serial 11 loses its entry.
    rows.erase(rows.begin() + 10); // photo 11 deleted: the rows below move up
    loader.cache.forget(11);
    loader.show(rows);
    for (std::uint32_t serial : rows) {
        const int *picture = loader.cache.find(serial);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(*picture, static_cast<int>(serial));
    }
    EXPECT_EQ(loader.cache.find(11), nullptr);
    EXPECT_EQ(loader.total(), 30); // moving rows cost no loads
}

TEST(ThumbnailCacheTest, LoadsThatWereOvertakenAreDropped)
{
    ThumbnailCache<int> cache(10);
    std::vector<std::uint32_t> wanted = {5};
    ASSERT_EQ(cache.request(wanted).size(), 1u);
    const std::uint64_t before = cache.ticket(5);
    cache.forget(5); // the photo was edited while its old thumbnail was being decoded
    // After forget, the same serial is requested again and gets a new ticket. The load begun under
    // the old ticket is then refused, and nothing is stored.
    ASSERT_EQ(cache.request(wanted).size(), 1u);
    EXPECT_FALSE(cache.deliver(5, before, 1));
    EXPECT_EQ(cache.find(5), nullptr);
    EXPECT_TRUE(cache.deliver(5, cache.ticket(5), 2));
    EXPECT_EQ(*cache.find(5), 2);

    ASSERT_EQ(cache.request(std::vector<std::uint32_t>{6}).size(), 1u);
    const std::uint64_t six = cache.ticket(6);
    // clear also outdates tickets already handed out. The late delivery for 6 is dropped, and the
    // next request for 6 returns it as needing a load.
    cache.clear();
    EXPECT_FALSE(cache.deliver(6, six, 6));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.request(std::vector<std::uint32_t>{6}).size(), 1u); // asked for afresh
}

TEST(ThumbnailCacheTest, LeastRecentlyWantedGoesFirst)
{
    ThumbnailCache<int> cache(3);
    for (std::uint32_t serial : {1u, 2u, 3u}) {
        cache.request(std::vector<std::uint32_t>{serial});
        cache.deliver(serial, cache.ticket(serial), 0);
    }
    // An empty result means 1 is already cached. The request still counts as wanting it, which
    // leaves 2 as the least recently wanted when 4 arrives.
    EXPECT_TRUE(cache.request(std::vector<std::uint32_t>{1}).empty()); // 1 is wanted again
    cache.request(std::vector<std::uint32_t>{4});
    cache.deliver(4, cache.ticket(4), 0);
    EXPECT_NE(cache.find(1), nullptr);
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_NE(cache.find(3), nullptr);
}

TEST(BackgroundQueueTest, TasksNotStartedCanBeTakenBack)
{
    BackgroundQueue queue;
    std::mutex gate;
    gate.lock();
    std::atomic<int> ran{0};
    // The gate is locked, so task 1 blocks inside its body if the worker has already picked it up.
    queue.post(1, [&] {
        std::lock_guard hold(gate);
        ++ran;
    });
    for (std::uint32_t key = 2; key <= 5; ++key)
        queue.post(key, [&] { ++ran; });
    // The first task may or may not have started; the others wait behind it.
    std::vector<std::uint32_t> back = queue.takeBackPending();
    // The gate opens only after takeBackPending. Until then task 1 cannot finish, so tasks 2 to 5
    // are still pending when they are taken back.
    gate.unlock();
    // waitIdle lets task 1 (if it started) finish before ran is read. Then each task has either
    // run or been taken back, never both, which the sum of 5 checks.
    queue.waitIdle();
    std::sort(back.begin(), back.end());
    EXPECT_TRUE(back == (std::vector<std::uint32_t>{2, 3, 4, 5})
                || back == (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ran.load() + static_cast<int>(back.size()), 5);
}

} // namespace
} // namespace vmk
