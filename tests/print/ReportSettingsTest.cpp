/*
 * Tests loading and storing the report settings held in a catalogue's options. A new catalogue
 * must give the defaults. A store must write the header once, and reopening must read back the
 * same values and identical record bytes. Stored values out of range must read as defaults, and
 * the column boxes must follow the stored column order. The fixture creates a catalogue under a
 * 90-character file name in a temporary directory. reopen closes and opens the catalogue so that
 * later reads come from the file.
 */
#include "print/ReportSettings.h"

#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

class ReportSettingsTest : public testing::Test
{
protected:
    // A failed create is a fatal failure in SetUp, so the test body does not run, and the
    // catalogue's last error is shown.
    void SetUp() override { ASSERT_TRUE(m_catalogue.create(m_path)) << m_catalogue.lastError(); }

    void reopen()
    {
        m_catalogue.close();
        ASSERT_TRUE(m_catalogue.open(m_path)) << m_catalogue.lastError();
    }

    // Options are encoded in the order options().all() gives them, so comparing two results is
    // also sensitive to that order.
    std::vector<std::uint8_t> storedRecords() const
    {
        std::vector<std::uint8_t> bytes;
        for (const DatabaseOption &option : m_catalogue.options().all()) {
            if (option.name.starts_with("PrintReport"))
                EncodeOption(option, bytes);
        }
        return bytes;
    }

    // Members initialise in declaration order. m_path uses m_dir, m_file uses m_prompt, and
    // m_catalogue uses m_file and m_settings, so each must stay declared after what it uses.
    test::TempDir m_dir;
    // Longer than a title may be.
    std::string m_path = (m_dir / (std::string(90, 'x') + ".vmk")).string();
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    BlockFile m_file{m_prompt};
    Catalogue m_catalogue{m_file, m_settings, SettingsMirror::Off};
};

TEST_F(ReportSettingsTest, DefaultsOfACatalogueWithoutThem)
{
    // Load takes the path because the default secondary title is taken from it.
    const ReportSettings settings = ReportSettings::Load(m_catalogue, m_path);
    EXPECT_EQ(settings.primaryTitle, "My Photos");
    // The catalogue's path cut to 79 characters.
    EXPECT_EQ(settings.secondaryTitle, m_path.substr(0, 79));
    EXPECT_FALSE(settings.twoColumns);
    EXPECT_EQ(settings.sizeIndex, 0);
    EXPECT_TRUE(settings.codes.empty());
    EXPECT_EQ(settings.bodyFont, DefaultFontDescription(80));
    EXPECT_EQ(settings.secondaryFont.tenths, 100);
    EXPECT_EQ(settings.primaryFont.tenths, 120);
    EXPECT_EQ(settings.page, PageDefaults{});
}

TEST_F(ReportSettingsTest, StoredOnOkAndReadBackByteForByte)
{
    ReportSettings settings = ReportSettings::Load(m_catalogue, m_path);
    settings.twoColumns = true;
    settings.photosRight = true;
    settings.primaryTitle = "Holiday";
    settings.secondaryTitle = "";
    settings.sizeIndex = 2;
    settings.showColumnNames = true;
    settings.separator = 4;
    settings.codes = {5, 257, 1};
    settings.fileNames = true;
    settings.bodyFont.face = "Liberation Serif";
    settings.bodyFont.colour = 0x0000FF;
    settings.page = {500, 750, 750, 500, false};
    // The count is read before the store, so the check below proves that the whole store, with its
    // many changed options, made exactly one header write.
    const std::size_t writes = m_catalogue.headerWrites();
    ASSERT_TRUE(settings.store(m_catalogue)) << m_catalogue.lastError();
    EXPECT_EQ(m_catalogue.headerWrites(), writes + 1);
    // Separator index 4 is also stored as its text under a separate text option.
    EXPECT_EQ(m_catalogue.GetTextOption("PrintReportSepString", ""), " | ");
    const std::vector<std::uint8_t> records = storedRecords();

    reopen();
    const ReportSettings again = ReportSettings::Load(m_catalogue, m_path);
    // An empty secondary title stays empty after reopening; it is not replaced by the path
    // default.
    EXPECT_EQ(again.secondaryTitle, "");
    EXPECT_EQ(again.codes, settings.codes);
    EXPECT_EQ(again.bodyFont, settings.bodyFont);
    EXPECT_EQ(again.page, settings.page);
    // OK again without a change: the same records, byte for byte.
    ASSERT_TRUE(again.store(m_catalogue));
    reopen();
    EXPECT_EQ(storedRecords(), records);
}

TEST_F(ReportSettingsTest, ValuesOutOfRangeReadAsDefaults)
{
    // These options are set without a header write, and Load reads them straight afterwards in the
    // same session.
    const auto later = HeaderWrite::Later;
    m_catalogue.SetIntOption("PrintReportImageSize", 7, later);
    m_catalogue.SetIntOption("PrintReportSepValue", -1, later);
    m_catalogue.SetIntOption("PrintReportOptionSide", 3, later);
    // Slots 0 and 1 both -1 make the first four-byte margin -1. Slot 9 sets the word at byte 18 to
    // 1, so the record counts as set and only the negative margin can cause the rejection.
    OptionArray page{};
    page[0] = -1; // a negative margin
    page[1] = -1;
    page[9] = 1;
    m_catalogue.SetArrayOption("PrintReportPageDefaults", page, later);
    const ReportSettings settings = ReportSettings::Load(m_catalogue, m_path);
    EXPECT_EQ(settings.sizeIndex, 0);
    EXPECT_EQ(settings.separator, 0);
    EXPECT_FALSE(settings.photosRight);
    EXPECT_EQ(settings.page, PageDefaults{});

    // Two columns never come with a photo wider than 3 inches.
    m_catalogue.SetIntOption("PrintReportOption", 1, later);
    m_catalogue.SetIntOption("PrintReportImageSize", 5, later);
    // With two columns on, a stored size index of 5 is lowered to 2 rather than reset to the
    // default 0.
    EXPECT_EQ(ReportSettings::Load(m_catalogue, m_path).sizeIndex, 2);
}

TEST_F(ReportSettingsTest, BoxesFollowTheListsColumnOrder)
{
    // Each call re-reads columns and options, so it sees a ColumnOrder set just before.
    const auto texts = [&] {
        std::vector<std::string> names;
        for (const ColumnBox &box : ReportColumnBoxes(m_catalogue.columns(), m_catalogue.options()))
            names.push_back(box.text);
        return names;
    };
    // The date column gives two boxes, date and time. Thumbnail, sound and file name give no box.
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"Date (date)", "Date (time)", "Persons", "Events",
                                        "Locations", "Notes"}));
    // Thumbnail, sound, Notes, Date, Persons, Events, Locations, file name.
    OptionArray order{};
    // The column ids 1 to 8 are listed with Notes (7) third, and the remaining slots stay zero;
    // Notes then leads the boxes.
    const std::int16_t shown[] = {1, 2, 7, 3, 4, 5, 6, 8};
    std::copy(std::begin(shown), std::end(shown), order.begin());
    m_catalogue.SetArrayOption("ColumnOrder", order, HeaderWrite::Later);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"Notes", "Date (date)", "Date (time)", "Persons", "Events",
                                        "Locations"}));
    // An order that is no permutation is the natural one.
    order[2] = 3;
    // With order[2] = 3, the id 3 appears twice and 7 is missing, so the stored order is ignored
    // and the date boxes come first again.
    m_catalogue.SetArrayOption("ColumnOrder", order, HeaderWrite::Later);
    EXPECT_EQ(texts().front(), "Date (date)");
}

} // namespace
} // namespace vmk
