/*
 * Tests the option pages' models without widgets. Each page loads its values from a catalogue's
 * header options and from the settings store, checks what was typed, and stores the values back.
 * The fixture creates a fresh catalogue file in a temporary folder for each test. Options are set
 * with HeaderWrite::Later, so a page's store is what writes the header. Font pages convert between
 * point sizes and heights at a given DPI, and between records and arrays of 16-bit words. The two
 * slide show pages share one settings record, and each must store only its own fields.
 */
#include "shell/OptionsPages.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "catalogue/OptionKeys.h"
#include "shell/SlideShowPages.h"
#include "slideshow/SlideShowSettings.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

class OptionsPagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // On failure the message shows the catalogue's last error.
        ASSERT_TRUE(m_catalogue.create((m_dir / "Options.vmk").string()))
            << m_catalogue.lastError();
    }

    // The -99 default makes an option that was never written stand out from any value a page would
    // store.
    int intOption(std::string_view name) const { return m_catalogue.GetIntOption(name, -99); }

    test::TempDir m_dir;
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    // Members are constructed in declaration order. The file needs the prompt, and the catalogue
    // needs the file and the settings, so those are declared first and outlive them.
    BlockFile m_file{m_prompt};
    Catalogue m_catalogue{m_file, m_settings, SettingsMirror::Off};
};

TEST_F(OptionsPagesTest, StartupSortLoadsAndStoresItsThreeValues)
{
    struct Case
    {
        int stored;
        bool checked;
        bool descending;
    };
    // On load, 0 means no sort and 1 means sort descending. Any other stored value, including the
    // out-of-range 5, 7 and -3, loads as a checked ascending sort.
    for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false},
                         Case{5, true, false}, Case{7, true, false}, Case{-3, true, false}}) {
        SCOPED_TRACE(c.stored);
        m_catalogue.SetIntOption("CuratorStartupSort", static_cast<std::int16_t>(c.stored),
                                 HeaderWrite::Later);
        StartupPage page;
        page.loadCatalogue(m_catalogue);
        EXPECT_EQ(page.sortOnStart, c.checked);
        EXPECT_EQ(page.descending, c.descending);
    }
    struct Store
    {
        bool checked;
        bool descending;
        int stored;
    };
    // Storing reverses the mapping. An unchecked box stores 0 whatever the descending flag says,
    // while a checked box stores 1 for descending and 2 for ascending.
    for (const Store s : {Store{false, true, 0}, Store{false, false, 0}, Store{true, true, 1},
                          Store{true, false, 2}}) {
        SCOPED_TRACE(testing::Message() << s.checked << s.descending);
        StartupPage page = StartupPage::LoadSettings(m_settings);
        page.loadCatalogue(m_catalogue);
        page.sortOnStart = s.checked;
        page.descending = s.descending;
        ASSERT_TRUE(page.store(m_catalogue, m_settings));
        EXPECT_EQ(intOption("CuratorStartupSort"), s.stored);
    }
}

TEST_F(OptionsPagesTest, StartupColumnIsTheFirstWhoseNameBeginsWithTheStoredText)
{
    // The stored text is matched as a prefix without regard to case: "dat" gives Date (0), "LOC"
    // gives Locations (3), and "e" gives Events (2), because neither Date nor Persons begins with
    // "e". Text matching no name, empty text and text longer than any name all give 0. An empty
    // name list gives -1.
    const std::vector<std::string> names = {"Date", "Persons", "Events", "Locations", "Notes"};
    struct Case
    {
        const char *stored;
        int index;
    };
    for (const Case c : {Case{"dat", 0}, Case{"LOC", 3}, Case{"Locations", 3}, Case{"e", 2},
                         Case{"Nowhere", 0}, Case{"", 0}, Case{"Locations and more", 0}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StartupSortColumnIndex(names, c.stored), c.index);
        m_catalogue.SetTextOption("StartupSortColumn", c.stored, HeaderWrite::Later);
        StartupPage page;
        page.loadCatalogue(m_catalogue);
        EXPECT_EQ(page.columns, names);
        EXPECT_EQ(page.column, c.index);
    }
    EXPECT_EQ(StartupSortColumnIndex({}, "Date"), -1);
}

TEST_F(OptionsPagesTest, StartupStoresTheSettingsAndOneHeaderWrite)
{
    // A stored 1 loads as lastDatabase on. The other two values come from their defaults: window
    // size off and 4 recent files.
    m_settings.setInt(settings::kMain, "CuratorStartupFileName", 1);
    StartupPage page = StartupPage::LoadSettings(m_settings);
    EXPECT_TRUE(page.lastDatabase);
    EXPECT_FALSE(page.lastWindowSize);
    EXPECT_EQ(page.recentFiles, 4);
    page.loadCatalogue(m_catalogue);
    page.lastDatabase = false;
    page.lastWindowSize = true;
    page.recentFiles = 9;
    page.sortOnStart = true;
    page.column = 3;
    // All of the page's catalogue options must go out in a single header write. Column index 3 is
    // stored as the column's name, "Locations", not as a number.
    const std::size_t writes = m_catalogue.headerWrites();
    ASSERT_TRUE(page.store(m_catalogue, m_settings));
    EXPECT_EQ(m_catalogue.headerWrites(), writes + 1);
    EXPECT_EQ(m_catalogue.GetTextOption("StartupSortColumn", "?"), "Locations");
    EXPECT_EQ(m_settings.getInt(settings::kMain, "NumberOfMRUFiles", 0), 9);
    EXPECT_EQ(m_settings.getInt(settings::kMain, "CuratorStartupFileName", -1), 0);
    EXPECT_EQ(m_settings.getInt(settings::kMain, "CuratorStartupLastUsedWindowSize", -1), 1);
}

TEST_F(OptionsPagesTest, RecentFilesAreAcceptedFromOneToTwelve)
{
    // The edges of the range: 1 and 12 give an empty message, while 0 and 13 give the refusal
    // text.
    for (const auto &[count, accepted] :
         {std::pair{0, false}, std::pair{1, true}, std::pair{12, true}, std::pair{13, false}}) {
        SCOPED_TRACE(count);
        StartupPage page;
        page.recentFiles = count;
        EXPECT_EQ(page.check(), accepted ? "" : "Please enter an integer between 1 and 12.");
    }
}

TEST_F(OptionsPagesTest, WithoutAnOpenCatalogueOnlyTheSettingsAreStored)
{
    // This catalogue was never created or opened, so it has no columns and the column index is -1.
    // Every store still returns true: the settings are written, but the catalogue's options stay
    // empty.
    BlockFile closedFile{m_prompt};
    Catalogue closed{closedFile, m_settings, SettingsMirror::Off};
    StartupPage startup = StartupPage::LoadSettings(m_settings);
    startup.loadCatalogue(closed);
    EXPECT_TRUE(startup.columns.empty());
    EXPECT_EQ(startup.column, -1);
    startup.sortOnStart = true;
    startup.recentFiles = 7;
    EXPECT_TRUE(startup.store(closed, m_settings));
    EXPECT_EQ(m_settings.getInt(settings::kMain, "NumberOfMRUFiles", 0), 7);
    EXPECT_EQ(closed.options().all().size(), 0U);

    // Without a catalogue, the preview page loads thumbOnlyInfo on and no column boxes.
    PreviewPanePage preview = PreviewPanePage::Load(closed);
    EXPECT_TRUE(preview.thumbOnlyInfo);
    EXPECT_TRUE(preview.boxes.empty());
    EXPECT_TRUE(preview.store(closed));
    FontPage font;
    font.face = "Serif";
    EXPECT_TRUE(font.store(closed, FontKind::Preview, 96));
    EXPECT_EQ(closed.options().all().size(), 0U);
}

TEST_F(OptionsPagesTest, SeparatorNamesAreTheirStoredNumbers)
{
    // Each name's index is its position in kSeparatorNames. Names not spelled as in the list, such
    // as "Colon" and "tilde", give 0.
    for (int i = 0; i < static_cast<int>(kSeparatorNames.size()); ++i)
        EXPECT_EQ(SeparatorIndex(kSeparatorNames[static_cast<std::size_t>(i)]), i);
    EXPECT_EQ(SeparatorIndex("Colon"), 0);
    EXPECT_EQ(SeparatorIndex("tilde"), 0);
    // A stored separator that is in range is shown as it is, while 99 and -1 are shown as 0.
    for (const auto &[stored, shown] : {std::pair{5, 5}, std::pair{99, 0}, std::pair{-1, 0}}) {
        SCOPED_TRACE(stored);
        m_catalogue.SetIntOption("Options_PV_SepValue", static_cast<std::int16_t>(stored),
                                 HeaderWrite::Later);
        EXPECT_EQ(PreviewPanePage::Load(m_catalogue).separator, shown);
    }
}

TEST_F(OptionsPagesTest, ColumnBoxesSplitDatesAndStopAtEighteen)
{
    // The default catalogue has five columns. The date-time column Date gives two boxes: its date
    // part with the column's identifier, and its time part with the identifier plus 256, so 1 and
    // 257.
    ColumnList columns = m_catalogue.columns();
    const std::vector<ColumnBox> boxes = ColumnBoxes(columns);
    std::vector<std::string> texts;
    std::vector<std::int16_t> codes;
    for (const ColumnBox &box : boxes) {
        texts.push_back(box.text);
        codes.push_back(box.code);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Date (date)", "Date (time)", "Persons", "Events",
                                        "Locations", "Notes"}));
    EXPECT_EQ(codes, (std::vector<std::int16_t>{1, 257, 2, 3, 4, 5}));

    // Even identifiers are date-time columns. The 7 of them make 14 boxes and the 8 others make 8,
    // 22 in all, and the list is cut at kMaxColumnBoxes.
    ColumnList many;
    for (std::uint8_t id = 1; id <= 15; ++id) {
        ColumnDefinition column;
        column.name = "C" + std::to_string(id);
        column.identifier = id;
        column.type = id % 2 == 0 ? kDateTime : kSingleLineText;
        many.push_back(column);
    }
    EXPECT_EQ(ColumnBoxes(many).size(), kMaxColumnBoxes);
}

TEST_F(OptionsPagesTest, PreviewPaneColumnChoiceLoadsAndStores)
{
    // With nothing stored, every box is chosen and the file name box is on.
    PreviewPanePage unset = PreviewPanePage::Load(m_catalogue);
    EXPECT_EQ(unset.columns.codes, (std::vector<std::int16_t>{1, 257, 2, 3, 4, 5}));
    EXPECT_TRUE(unset.columns.fileName);

    // Unknown codes such as 999 and the trailing zeros are dropped, leaving {257, 4}.
    OptionArray stored{};
    stored[0] = 257;
    stored[1] = 4;
    stored[2] = 999; // no such box
    m_catalogue.SetArrayOption("Options_PV_OutputColumns", stored, HeaderWrite::Later);
    PreviewPanePage page = PreviewPanePage::Load(m_catalogue);
    EXPECT_EQ(page.columns.codes, (std::vector<std::int16_t>{257, 4}));

    page.thumbOnlyInfo = false;
    page.thumbInfoInfo = true;
    page.imageFit = false;
    page.resize2 = false;
    page.columnNames = true;
    page.separator = 5;
    page.columns.codes = {2, 5};
    page.columns.fileName = false;
    // All eight preview options go out in one header write. The chosen codes fill the array from
    // the front, and the rest of it is zero.
    const std::size_t writes = m_catalogue.headerWrites();
    ASSERT_TRUE(page.store(m_catalogue));
    EXPECT_EQ(m_catalogue.headerWrites(), writes + 1);
    EXPECT_EQ(intOption("Options_PV_ThumbOnlyInfo"), 0);
    EXPECT_EQ(intOption("Options_PV_ThumbInfoInfo"), 1);
    EXPECT_EQ(intOption("Options_PV_ImageFit"), 0);
    EXPECT_EQ(intOption("Options_PV_Resize2"), 0);
    EXPECT_EQ(intOption("Options_PV_ColumnNames"), 1);
    EXPECT_EQ(intOption("Options_PV_SepValue"), 5);
    EXPECT_EQ(intOption("Options_PV_Filenames"), 0);
    OptionArray expected{};
    expected[0] = 2;
    expected[1] = 5;
    EXPECT_EQ(m_catalogue.GetArrayOption("Options_PV_OutputColumns", -7), expected);
}

// The height is minus points times dpi divided by 72, rounded to the nearest integer. For example
// 13 × 96 / 72 = 17.33 gives -17, and 8 × 120 / 72 = 13.33 gives -13. FontPoints inverts this: 17
// × 72 / 96 = 12.75 gives 13. MultiplyDivide turns -3.5 into -4 and returns 0 when the divisor is
// zero.
TEST(FontPageTest, SizesBecomeHeightsByMultiplyDivide)
{
    struct Case
    {
        int points;
        int dpi;
        int height;
    };
    for (const Case c : {Case{13, 96, -17}, Case{10, 96, -13}, Case{9, 96, -12}, Case{12, 72, -12},
                         Case{8, 120, -13}, Case{999, 96, -1332}}) {
        SCOPED_TRACE(testing::Message() << c.points << " at " << c.dpi);
        EXPECT_EQ(FontHeight(c.points, c.dpi), c.height);
        FontPage page;
        page.size = std::to_string(c.points);
        EXPECT_EQ(page.record(c.dpi).height, c.height);
    }
    EXPECT_EQ(FontPoints(-17, 96), 13);
    EXPECT_EQ(FontPoints(-13, 96), 10);
    EXPECT_EQ(MultiplyDivide(-7, 1, 2), -4);
    EXPECT_EQ(MultiplyDivide(1, 1, 0), 0);
}

// A weight of 700 or more is named Bold. Going the other way, a style name yields weight 700 or
// 400 plus the italic flag.
TEST(FontPageTest, StylesFollowWeightAndItalic)
{
    struct Case
    {
        int weight;
        bool italic;
        std::string_view name;
    };
    for (const Case c :
         {Case{400, false, "Regular"}, Case{699, false, "Regular"}, Case{700, false, "Bold"},
          Case{400, true, "Italic"}, Case{900, true, "Bold Italic"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontStyleName(c.weight, c.italic), c.name);
        FontPage page;
        page.style = std::string(c.name);
        const FontRecord record = page.record(96);
        EXPECT_EQ(record.weight, c.weight >= 700 ? 700 : 400);
        EXPECT_EQ(record.italic, c.italic);
    }
}

// Only whole numbers from 1 to 999 pass. Fractions, empty text and negative numbers get the range
// message. The length limit is 32 characters: 32 ones get the range message, and only 33 get the
// length message.
TEST(FontPageTest, SizeChecksRefuseWithThePlatformsTexts)
{
    struct Case
    {
        std::string size;
        std::string message;
    };
    const std::string range = "Please enter an integer between 1 and 999.";
    for (const Case &c : {Case{"1", ""}, Case{"999", ""}, Case{"0", range}, Case{"1000", range},
                          Case{"12.5", range}, Case{"", range}, Case{"-3", range},
                          Case{std::string(32, '1'), range},
                          Case{std::string(33, '1'), "Please enter no more than 32 characters."}}) {
        SCOPED_TRACE(c.size);
        FontPage page;
        page.size = c.size;
        EXPECT_EQ(page.check(), c.message);
    }
}

// Strike-out never reaches the record, so both records compare equal to the same expected value.
// The face is cut to 32 characters rather than bytes, so the non-ASCII first letter counts as one.
TEST(FontPageTest, StrikeOutIsNotStoredAndTheFaceIsCut)
{
    FontPage page;
    page.face = "Ärger Sans Extra Condensed Display Pro";
    page.style = "Bold Italic";
    page.size = "13";
    page.strikeOut = true;
    page.underline = true;
    FontRecord expected;
    expected.height = -17;
    expected.weight = 700;
    expected.italic = true;
    expected.underline = true;
    expected.face = "Ärger Sans Extra Condensed Displ"; // 32 characters
    EXPECT_EQ(page.record(96), expected);
    page.strikeOut = false;
    EXPECT_EQ(page.record(96), expected);
}

TEST(FontPageTest, RecordMatchesAHandMadeFortyEightBytes)
{
    // Height -17 (sign-extended to 32 bits), weight 700, italic, no underline, "DejaVu Sans".
    const std::uint8_t bytes[48] = {0xEF, 0xFF, 0xFF, 0xFF, 0,   0,   0,   0,   0xBC,
                                    0x02, 1,    0,    0,    0,   'D', 'e', 'j', 'a',
                                    'V',  'u',  ' ',  'S',  'a', 'n', 's', 0};
    // Packs each pair of bytes little-endian into one word. The words past the given bytes stay
    // zero. Encoding must match the fixture, and decoding it must give back the same face, style
    // and size.
    OptionArray fixture{};
    for (std::size_t i = 0; i < fixture.size(); ++i)
        fixture[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    FontPage page;
    page.face = "DejaVu Sans";
    page.style = "Bold Italic";
    page.size = "13";
    EXPECT_EQ(EncodeFontRecord(page.record(96)), fixture);
    const FontPage loaded = FontPage::FromRecord(DecodeFontRecord(fixture), 96);
    EXPECT_EQ(loaded.face, "DejaVu Sans");
    EXPECT_EQ(loaded.style, "Bold Italic");
    EXPECT_EQ(loaded.size, "13");
}

TEST(FontPageTest, FaceListSkipsBlanksAndRepeatsAndAddsAMissingFace)
{
    // Empty names and names starting with a space are dropped, as are later repeats. The current
    // face is appended when the list lacks it.
    EXPECT_EQ(FontFaceList({"Serif", "", " Hidden", "Sans", "Serif"}, "Sans"),
              (std::vector<std::string>{"Serif", "Sans"}));
    EXPECT_EQ(FontFaceList({"Serif"}, "Gone Face"),
              (std::vector<std::string>{"Serif", "Gone Face"}));
}

TEST(FontPageTest, OddRecordsLoadWithoutHarm)
{
    // A positive height with a negative weight loads with size "10". A height of -30000 loads as
    // 30000 × 72 / 96 = 22500 points, which check() refuses.
    FontRecord huge;
    huge.height = 30000;
    huge.weight = -5;
    EXPECT_EQ(FontPage::FromRecord(huge, 96).size, "10");
    FontRecord tall;
    tall.height = -30000;
    const FontPage page = FontPage::FromRecord(tall, 96);
    EXPECT_EQ(page.size, "22500");
    EXPECT_FALSE(page.check().empty());
    // Even with no zero word ending the face, the face loads, limited to 34 characters.
    OptionArray noNul;
    noNul.fill(0x4141);
    noNul[0] = -13;
    EXPECT_EQ(FontPage::FromRecord(DecodeFontRecord(noNul), 96).face.size(), 34U);
}

TEST_F(OptionsPagesTest, SlideShowNamesAndSeparatorsAreTheirStoredValues)
{
    // Transition names must match their stored spelling exactly, including the leading space and
    // the misspelled "Horizonal"; any other spelling gives 0. Each of the six separator texts maps
    // to its position, and any other text, including empty text, maps to 0.
    EXPECT_EQ(TransitionIndex(" None"), 0);
    EXPECT_EQ(TransitionIndex("Dissolve"), 13);
    EXPECT_EQ(TransitionIndex("Split Horizonal In<-->Out"), 25);
    EXPECT_EQ(TransitionIndex("Split Horizontal In"), 0); // the stored spelling only
    const std::pair<std::string_view, int> separators[] = {
        {"; ", 0}, {", ", 1}, {"\n", 2}, {"  ", 3}, {" | ", 4}, {" ~ ", 5}, {" / ", 0}, {"", 0}};
    for (const auto &[text, index] : separators) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(SeparatorTextIndex(text), index);
    }
}

TEST_F(OptionsPagesTest, SlideShowPagesStoreOnlyTheirOwnFields)
{
    // A replay count of 0 means replaying for ever. The caption codes are stored in reverse box
    // order, to show that loading reorders them.
    SlideShowSettings before = LoadSlideShowSettings(m_catalogue.options());
    before.delaySeconds = 9;
    before.replayCount = 0;
    before.separator = " / "; // none of the six: shown and stored as the first
    before.captionCodes = {4, 1};
    before.font = OptionArray{-13};
    ASSERT_TRUE(SaveSlideShowSettings(before, m_catalogue));

    SlideShowControlsPage controls = SlideShowControlsPage::Load(m_catalogue);
    EXPECT_EQ(controls.pause, 9);
    EXPECT_TRUE(controls.continuous);
    EXPECT_EQ(controls.count, 1); // shown as 1 when replaying for ever
    SlideShowDisplayPage display = SlideShowDisplayPage::Load(m_catalogue);
    EXPECT_EQ(display.separator, 0);
    EXPECT_EQ(display.columns.codes, (std::vector<std::int16_t>{1, 4})); // in box order

    // Display stores after Controls: the pause and count stay as Controls left them.
    controls.pause = 0;
    // Pause 0 and count 99 are both at the edges of their ranges and pass.
    controls.continuous = false;
    controls.count = 99;
    EXPECT_EQ(controls.checkPause(), "");
    EXPECT_EQ(controls.checkCount(), "");
    ASSERT_TRUE(controls.store(m_catalogue));
    display.separator = 5;
    // Display stores separator index 5 as the text " ~ ". The font array must come through both
    // stores unchanged.
    ASSERT_TRUE(display.store(m_catalogue));
    const SlideShowSettings after = LoadSlideShowSettings(m_catalogue.options());
    EXPECT_EQ(after.delaySeconds, 0);
    EXPECT_EQ(after.replayCount, 99);
    EXPECT_EQ(after.separator, " ~ ");
    EXPECT_EQ(after.captionCodes, (std::vector<std::int16_t>{1, 4}));
    EXPECT_EQ(after.font, before.font);

    // Out of range as typed (-1 stands for text that is no number).
    for (const int pause : {-1, 61}) {
        controls.pause = pause;
        EXPECT_EQ(controls.checkPause(), "Please enter an integer between 0 and 60.");
    }
    // Unlike the pause, a count of 0 is refused, since the count's range starts at 1.
    for (const int count : {-1, 0, 100}) {
        controls.count = count;
        EXPECT_EQ(controls.checkCount(), "Please enter an integer between 1 and 99.");
    }
}

} // namespace
} // namespace vmk
