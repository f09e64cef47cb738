// The photo list and the thumbnail grid on a real catalogue, offscreen: filling, sorting, the
// stored layout, the shared selection, thumbnails, the drag data and the double click.

#include "views/qt/PhotoList.h"

#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PhotoValues.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"
#include "views/CellText.h"
#include "views/DragBlock.h"
#include "views/FontRecord.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/ThumbnailPainting.h"
#include "views/qt/ThumbnailViewer.h"
#include "views/qt/ViewModes.h"

#include <map>

#include <QFontInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

struct PhotoEntry
{
    std::string name;
    DateTimeValue date;
    std::string note;
    // True gives the photo a stored sound file in SetUp, which the Snd column shows.
    bool sound = false;
};

const std::vector<PhotoEntry> kPhotos = {
    {"c.jpg", {2003, 7, 14, 16 * 3600 + 6 * 60 + 1}, "beta", true},
    {"a.jpg", {2003, 7, 14, 16 * 3600 + 5 * 60 + 1}, "Alpha", false},
    {"B.jpg", {}, "alpha", false},
    {"d.jpg", {1999, 1, 2, 0}, "Gamma", true},
    {"e.jpg", {2010, 5, 5, 0}, "", false},
};

class PhotoListTest : public testing::Test
{
protected:
    // Writes the catalogue through a BlockFile of its own and closes it; the fixture's m_catalogue
    // opens it only in open(). The list and grid share m_browser inside the inner splitter, which
    // is the second pane of the outer one.
    void SetUp() override
    {
        ScriptedUserPrompt prompt;
        MemorySettingsStore settings;
        BlockFile file(prompt);
        Catalogue catalogue(file, settings, SettingsMirror::Off);
        ASSERT_TRUE(catalogue.create(m_path)) << catalogue.lastError();
        for (const PhotoEntry &entry : kPhotos) {
            DirectoryInfo *record = file.VMK_AddRecord(entry.name, false);
            ASSERT_NE(record, nullptr);
            // Every photo gets its encoded date, even B.jpg's empty one, while an empty note is
            // not stored, so e.jpg has no note value.
            file.SetAttribute("$\x01", EncodeDateTimeValue(entry.date), *record, false);
            if (!entry.note.empty())
                file.SetAttribute("$\x05", EncodeTextValue(entry.note), *record, false);
            ASSERT_TRUE(file.VMK_WriteRecord(*record));
            // The sound file is stored after the record is written.
            if (entry.sound) {
                const std::vector<std::uint8_t> clip = {4, 0, 0, 0, 1, 2, 3, 4};
                ASSERT_TRUE(file.VMK_PutFile(5, clip, *record, 0));
            }
        }
        catalogue.close();

        m_outer.resize(1000, 600);
        m_outer.addWidget(new QWidget(&m_outer));
        m_outer.addWidget(m_inner);
        m_list = new PhotoList(m_browser, m_inner);
        m_grid = new ThumbnailViewer(m_browser, m_inner);
        m_modes = std::make_unique<ViewModes>(m_browser, *m_list, *m_grid, m_outer);
        // Every thumbnail is a 1 x 1 picture whose colour is the photo's serial number.
        m_browser.thumbnails().setLoader(
            [this](DirectoryInfo &record) {
                // m_loads counts reads per serial, which the thumbnail test uses to prove each
                // picture is read once.
                ++m_loads[record.serial];
                return std::vector<std::uint8_t>{static_cast<std::uint8_t>(record.serial)};
            },
            [](const std::vector<std::uint8_t> &bytes) {
                QImage picture(1, 1, QImage::Format_RGB888);
                picture.setPixel(0, 0, qRgb(bytes.at(0), 0, 0));
                return picture;
            });
        m_outer.show();
    }

    void TearDown() override
    {
        // The catalogue is detached from the browser before it is closed, the same order as in
        // reopen.
        m_browser.setCatalogue(nullptr);
        m_catalogue.close();
    }

    // Called while m_browser is built, so the callbacks capture this; m_dispatched, m_told and
    // m_current are declared before m_browser and already exist when they run. profilePercent
    // always answers 40.
    ViewHost host()
    {
        ViewHost host;
        host.dispatch = [this](int id) {
            m_dispatched.push_back(id);
            return true;
        };
        host.tell = [this](const std::string &text) {
            m_told.push_back(text);
        };
        host.selectionState = [this](bool current, bool) {
            m_current = current;
        };
        host.profilePercent = [] {
            return 40;
        };
        return host;
    }

    // Attaches the catalogue before Fill so the list reads its columns and photos, then shows the
    // mode stored in the catalogue.
    void open()
    {
        ASSERT_TRUE(m_catalogue.open(m_path)) << m_catalogue.lastError();
        m_browser.setCatalogue(&m_catalogue);
        m_list->Fill();
        m_modes->showStoredMode();
    }

    void reopen()
    {
        // The layout is saved before detaching, so it is in the catalogue's options when they are
        // read again on open.
        m_modes->SaveLayout();
        m_browser.setCatalogue(nullptr);
        m_catalogue.close();
        open();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const DirectoryInfo *record : m_browser.model().records())
            result.push_back(record->name);
        return result;
    }

    std::vector<std::string> selectedNames() const
    {
        std::vector<std::string> result;
        for (const DirectoryInfo *record : m_browser.selectedPhotos())
            result.push_back(record->name);
        return result;
    }

    int column(const std::string &title) const
    {
        const auto &columns = m_browser.model().columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].title == title)
                return static_cast<int>(i);
        }
        // No column has this title; the tests assert the index is not negative before using it.
        return -1;
    }

    void settleThumbnails()
    {
        // The first pass fires the timer that asks for thumbnails, settle waits for the loads, and
        // the second pass delivers them to the views.
        QCoreApplication::processEvents(); // the timer that asks for thumbnails
        m_browser.thumbnails().settle();
        QCoreApplication::processEvents();
    }

    test::TempDir m_dir;
    // Uses m_dir, which is declared first and so already built.
    std::string m_path = (m_dir / "photos.vmk").string();
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    BlockFile m_file{m_prompt};
    Catalogue m_catalogue{m_file, m_settings, SettingsMirror::Off};
    std::vector<int> m_dispatched;
    std::vector<std::string> m_told;
    std::map<std::uint32_t, int> m_loads;
    bool m_current = false;
    PhotoBrowser m_browser{host()};
    QSplitter m_outer;
    // Owned by m_outer, which also ends up owning the list and the grid; m_modes is declared last
    // and destroyed first, before those widgets go.
    QSplitter *m_inner = new QSplitter(Qt::Vertical, &m_outer);
    PhotoList *m_list = nullptr;
    ThumbnailViewer *m_grid = nullptr;
    std::unique_ptr<ViewModes> m_modes;
};

TEST_F(PhotoListTest, FillShowsEveryPhotoWithTheFirstCurrent)
{
    QSignalSpy current(&m_browser, &PhotoBrowser::currentPhotoChanged);
    open();
    EXPECT_EQ(names(), (std::vector<std::string>{"c.jpg", "a.jpg", "B.jpg", "d.jpg", "e.jpg"}));
    ASSERT_NE(m_browser.currentPhoto(), nullptr);
    EXPECT_EQ(m_browser.currentPhoto()->name, "c.jpg");
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"c.jpg"});
    EXPECT_TRUE(m_current);
    EXPECT_FALSE(current.isEmpty());
    const auto &columns = m_browser.model().columns();
    // Eight columns, among them the Thumbnail, Snd and Filename columns checked below.
    ASSERT_EQ(columns.size(), 3u + 5u);
    EXPECT_EQ(columns.front().title, "Thumbnail");
    EXPECT_EQ(columns[1].title, "Snd");
    EXPECT_EQ(columns.back().title, "Filename");
    const auto &model = m_browser.model();
    EXPECT_EQ(model.data(model.index(1, column("Notes")), Qt::DisplayRole).toString(), "Alpha");
    EXPECT_EQ(model.data(model.index(0, column("Filename")), Qt::DisplayRole).toString(), "c.jpg");
    EXPECT_TRUE(model.data(model.index(0, 1), PhotoListModel::SoundRole).toBool());
    // Mode 3 is the stored mode of a new catalogue, with 100-pixel rows and a 150-pixel thumbnail
    // column; mode 2 gives 65 and 100.
    EXPECT_EQ(m_modes->viewMode(), 3);
    EXPECT_EQ(m_list->verticalHeader()->defaultSectionSize(), 100);
    EXPECT_EQ(m_list->columnWidth(0), 150);
    EXPECT_TRUE(m_told.empty());
}

TEST_F(PhotoListTest, HeaderClicksSortDescendingThenAscending)
{
    open();
    // Filename and Notes compare byte by byte: capitals sort before lower case, so Gamma comes
    // below alpha and B.jpg below a.jpg. An empty date or note sorts lowest.
    const struct
    {
        std::string column;
        std::vector<std::string> first; // after the first click (descending)
        std::vector<std::string> second; // after the second click (ascending)
    } cases[] = {
        {"Filename",
         {"e.jpg", "d.jpg", "c.jpg", "a.jpg", "B.jpg"},
         {"B.jpg", "a.jpg", "c.jpg", "d.jpg", "e.jpg"}},
        {"Date",
         {"e.jpg", "c.jpg", "a.jpg", "d.jpg", "B.jpg"},
         {"B.jpg", "d.jpg", "a.jpg", "c.jpg", "e.jpg"}},
        {"Notes",
         {"c.jpg", "B.jpg", "d.jpg", "a.jpg", "e.jpg"},
         {"e.jpg", "a.jpg", "d.jpg", "B.jpg", "c.jpg"}},
        {"Snd",
         // Equal keys keep the order of the sort before (by note).
         {"d.jpg", "c.jpg", "e.jpg", "a.jpg", "B.jpg"},
         {"e.jpg", "a.jpg", "B.jpg", "c.jpg", "d.jpg"}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.column);
        const int index = column(test.column);
        ASSERT_GE(index, 0) << test.column;
        // Emitting the header's signal acts like a click on that section.
        m_list->horizontalHeader()->sectionClicked(index);
        EXPECT_EQ(names(), test.first) << test.column;
        m_list->horizontalHeader()->sectionClicked(index);
        EXPECT_EQ(names(), test.second) << test.column;
    }
}

TEST_F(PhotoListTest, SortingKeepsTheSelectionAndARefillSortsAgain)
{
    open();
    m_list->selectionModel()->setCurrentIndex(m_browser.model().index(3, 0),
                                              QItemSelectionModel::ClearAndSelect
                                                  | QItemSelectionModel::Rows);
    ASSERT_EQ(m_browser.currentPhoto()->name, "d.jpg");
    // Filename descending is e, d, c, a, B, so d.jpg moves to row 1 and stays selected and
    // current.
    m_list->sortByHeader(column("Filename")); // descending
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"d.jpg"});
    EXPECT_EQ(m_browser.currentPhoto()->name, "d.jpg");
    EXPECT_EQ(m_list->selectionModel()->currentIndex().row(), 1);

    // Filters show a subset: the sort column still applies.
    std::vector<DirectoryInfo *> some;
    for (const auto &photo : m_file.photos()) {
        if (photo->name != "e.jpg")
            some.push_back(photo.get());
    }
    // The new rows are sorted by the current descending Filename sort, and no photo is current
    // afterwards.
    m_list->ShowRecords(some, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"d.jpg", "c.jpg", "a.jpg", "B.jpg"}));
    EXPECT_EQ(m_browser.currentPhoto(), nullptr);
}

TEST_F(PhotoListTest, StartupSortByAColumnName)
{
    // Rule 2 sorts ascending and rule 1 descending by the named column; rule 0, an unknown name or
    // one differing only in case keep the catalogue order.
    const struct
    {
        int rule;
        std::string columnName;
        std::vector<std::string> expected;
    } cases[] = {
        {2, "Date", {"B.jpg", "d.jpg", "a.jpg", "c.jpg", "e.jpg"}},
        {1, "Date", {"e.jpg", "c.jpg", "a.jpg", "d.jpg", "B.jpg"}},
        {2, "Gone", {"c.jpg", "a.jpg", "B.jpg", "d.jpg", "e.jpg"}},
        {2, "date", {"c.jpg", "a.jpg", "B.jpg", "d.jpg", "e.jpg"}}, // names match exactly
        {0, "Date", {"c.jpg", "a.jpg", "B.jpg", "d.jpg", "e.jpg"}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.rule);
        open();
        m_catalogue.SetIntOption("CuratorStartupSort", static_cast<std::int16_t>(test.rule),
                                 HeaderWrite::Later);
        m_catalogue.SetTextOption("StartupSortColumn", test.columnName, HeaderWrite::Later);
        m_list->Fill();
        EXPECT_EQ(names(), test.expected) << test.rule << " " << test.columnName;
        // Detaching and closing let the next case's open() start from the catalogue file again.
        m_browser.setCatalogue(nullptr);
        m_catalogue.close();
    }
}

TEST_F(PhotoListTest, ColumnOrderWidthsModeAndSplitterAreStored)
{
    open();
    QHeaderView *header = m_list->horizontalHeader();
    header->moveSection(header->visualIndex(column("Filename")), 0);
    m_list->setColumnWidth(column("Notes"), 222);
    m_list->setColumnWidth(column("Filename"), 199);
    m_outer.setSizes({300, 700});
    m_modes->SetViewMode(2, true); // saves the layout of mode 3 first
    EXPECT_EQ(m_list->columnWidth(0), 100);
    EXPECT_EQ(m_list->verticalHeader()->defaultSectionSize(), 65);
    reopen();

    EXPECT_EQ(m_modes->viewMode(), 2);
    // 30 matches the first pane's 300 of the 1000 pixels given to the outer splitter.
    EXPECT_EQ(m_catalogue.GetIntOption("StartupLastWindowSize_3", -1), 30);
    EXPECT_EQ(m_catalogue.GetIntOption("PhotoListView", -1), 2);
    // Filename's width is kept in its own option, while Notes' width goes into its column
    // definition.
    EXPECT_EQ(m_catalogue.GetIntOption("FilenameColSize", -1), 199);
    EXPECT_EQ(m_catalogue.findColumn("Notes")->width, 222);
    EXPECT_EQ(m_list->columnWidth(column("Notes")), 222);
    const std::vector<int> order = m_list->columnOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), column("Filename"));
    // The thumbnail column, moved aside when Filename went to the front, is now second.
    EXPECT_EQ(order[1], 0);
}

TEST_F(PhotoListTest, DateColumnsShowWholeDatesInTheBodyFont)
{
    struct Case
    {
        const char *name;
        int pixels; // body font size
    };
    const Case cases[] = {{"small font: the stored width", 8}, {"large font: widened", 20}};
    open(); // writes the font in use back, a face the system has
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The height is stored negated: -8 and -20 for the two cases.
        FontRecord font = DecodeFontRecord(m_catalogue.GetArrayOption("PhotoListBodyFont", 0));
        font.height = static_cast<std::int16_t>(-c.pixels);
        m_catalogue.SetArrayOption(option::kPhotoListBodyFont.name, EncodeFontRecord(font),
                                   HeaderWrite::Later);
        m_list->Fill();
        const TextWidth measure = CellTextWidth(m_list->bodyFont());
        const int date = column("Date");
        const int needed = measure("12/28/2000") + 2 * kCellTextSideMargin;
        // The date column is the larger of its stored 75 and the width a full sample date needs in
        // the body font with both side margins.
        EXPECT_EQ(m_list->columnWidth(date), std::max(75, needed));
        EXPECT_EQ(m_list->columnWidth(column("Notes")), 150); // other columns as stored
        // The stored width changes only when the layout is saved.
        EXPECT_EQ(m_catalogue.findColumn("Date")->width, 75);
    }
}

TEST_F(PhotoListTest, AStoredOrderThatIsNoPermutationGivesTheNaturalOrder)
{
    {
        ScriptedUserPrompt prompt;
        MemorySettingsStore settings;
        BlockFile file(prompt);
        Catalogue catalogue(file, settings, SettingsMirror::Off);
        ASSERT_TRUE(catalogue.open(m_path));
        OptionArray stored{};
        // Stored values 8, 7, 21, 5, 4, 3, 2, 1: 8 and 21 are past the eight columns and 0 and 6
        // are missing, so it is no permutation.
        for (std::size_t i = 0; i < 8; ++i)
            stored[i] = static_cast<std::int16_t>(8 - i);
        stored[2] = 21;
        ASSERT_TRUE(catalogue.SetArrayOption("ColumnOrder", stored, HeaderWrite::Now));
        catalogue.close();
    }
    open();
    EXPECT_EQ(m_list->columnOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(PhotoListTest, TheBodyFontUsedIsWrittenBack)
{
    open();
    const FontRecord used = DecodeFontRecord(m_catalogue.GetArrayOption("PhotoListBodyFont", 0));
    EXPECT_TRUE(used.isSet());
    EXPECT_EQ(QString::fromStdString(used.face), QFontInfo(m_list->bodyFont()).family());

    FontRecord missing;
    // A face the system lacks: Fill falls back to an available one and writes that font back, the
    // same record as before.
    missing.height = -30;
    missing.face = "No Such Face Anywhere";
    m_catalogue.SetArrayOption("PhotoListBodyFont", EncodeFontRecord(missing), HeaderWrite::Later);
    m_list->Fill();
    EXPECT_EQ(DecodeFontRecord(m_catalogue.GetArrayOption("PhotoListBodyFont", 0)), used);
}

TEST_F(PhotoListTest, ListAndGridShareOneSelection)
{
    open();
    // Mode 1 shows the grid and hides the list; the clicks below go to the grid alone.
    m_modes->SetViewMode(1, false);
    ASSERT_TRUE(m_grid->isVisible());
    ASSERT_FALSE(m_list->isVisible());
    const struct
    {
        int item;
        Qt::KeyboardModifiers modifiers;
        // Control toggles one item, and unselecting keeps that item current. Shift selects from
        // the anchor of the last plain click (B.jpg) to the clicked item, so items 0 to 2.
        std::vector<std::string> selected;
        std::string current;
    } steps[] = {
        {2, Qt::NoModifier, {"B.jpg"}, "B.jpg"},
        {4, Qt::ControlModifier, {"B.jpg", "e.jpg"}, "e.jpg"},
        {4, Qt::ControlModifier, {"B.jpg"}, "e.jpg"}, // unselected, keeps the focus
        {0, Qt::ShiftModifier, {"c.jpg", "a.jpg", "B.jpg"}, "c.jpg"},
        {3, Qt::NoModifier, {"d.jpg"}, "d.jpg"},
    };
    for (const auto &step : steps) {
        m_grid->clickItem(step.item, step.modifiers);
        EXPECT_EQ(selectedNames(), step.selected) << step.item;
        ASSERT_NE(m_browser.currentPhoto(), nullptr);
        EXPECT_EQ(m_browser.currentPhoto()->name, step.current) << step.item;
    }
    // And back: what the list selects, the grid shows.
    m_modes->SetViewMode(3, false);
    // Row 1 is a.jpg; once the grid shows again, its selection is that row.
    m_list->selectRow(1);
    EXPECT_TRUE(m_list->selectionModel()->isRowSelected(1, {}));
    m_modes->SetViewMode(0, false);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"a.jpg"});
    // Shift+End extends from a.jpg to the last item; Home without a modifier selects the first
    // item alone.
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"a.jpg", "B.jpg", "d.jpg", "e.jpg"}));
    EXPECT_EQ(m_browser.currentPhoto()->name, "e.jpg");
    QTest::keyClick(m_grid, Qt::Key_Home);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"c.jpg"});
}

TEST_F(PhotoListTest, ThumbnailsLoadOncePerPhotoAndFollowTheirPhotoAfterADelete)
{
    open();
    settleThumbnails();
    // One read for each of the five photos.
    ASSERT_EQ(m_loads.size(), kPhotos.size());
    // Scrolling, repainting and switching views reads nothing again.
    for (int mode : {3, 2, 0, 1, 3}) {
        m_modes->SetViewMode(mode, false);
        m_outer.grab();
        settleThumbnails();
    }
    for (const auto &entry : m_loads)
        EXPECT_EQ(entry.second, 1) << entry.first;

    DirectoryInfo *gone = m_browser.model().record(1);
    // Row 1 (a.jpg) is removed, so the rows after it move up by one.
    m_browser.RemovePhotos(std::vector<DirectoryInfo *>{gone});
    settleThumbnails();
    m_outer.grab();
    const auto &model = m_browser.model();
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < model.rowCount(); ++row) {
        const std::uint32_t serial = model.record(row)->serial;
        const QImage *picture = m_browser.thumbnails().find(serial);
        ASSERT_NE(picture, nullptr);
        // Each picture's red is its own serial, so the cache follows the photo, not the row it
        // used to have.
        EXPECT_EQ(qRed(picture->pixel(0, 0)), static_cast<int>(serial)) << row;
    }

    // An edited photo's picture is read again.
    m_browser.PhotoChanged(model.record(0));
    // PhotoChanged drops the cached picture, so this settle reads it a second time.
    settleThumbnails();
    EXPECT_EQ(m_loads[model.record(0)->serial], 2);
}

TEST_F(PhotoListTest, AnInvalidThumbnailIsToldOnceAndPosted)
{
    open();
    // An empty read and a null picture make every thumbnail invalid.
    m_browser.thumbnails().setLoader([](DirectoryInfo &) { return std::vector<std::uint8_t>{}; },
                                     [](const std::vector<std::uint8_t> &) { return QImage(); });
    m_browser.ClearThumbnailCache();
    m_browser.thumbnails().settle();
    EXPECT_TRUE(m_told.empty()); // never from inside the delivery or the painting
    QCoreApplication::processEvents();
    settleThumbnails();
    QCoreApplication::processEvents();
    // Five photos fail, yet the message is told once, and only after events are processed.
    EXPECT_EQ(m_told, std::vector<std::string>{"Error drawing thumbnail, Photo is invalid"});
}

TEST_F(PhotoListTest, DragDataNamesTheSelectionAndTheCatalogue)
{
    open();
    // Rows 3 and 4 are added to row 0, still selected from Fill, so three names in list order.
    m_list->selectionModel()->select(
        QItemSelection(m_browser.model().index(3, 0), m_browser.model().index(4, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::unique_ptr<QMimeData> data = m_browser.dragData();
    const QByteArray bytes = data->data(QString::fromLatin1(kImageCopyFormat));
    const auto parsed =
        ParseDragBlock(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                 static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->cataloguePath, m_file.path());
    EXPECT_EQ(parsed->names, (std::vector<std::string>{"c.jpg", "d.jpg", "e.jpg"}));
}

TEST_F(PhotoListTest, ACataloguePathTooLongForTheBlockOffersNoBlock)
{
    std::filesystem::path deep = m_dir.path();
    // The path grows to at least 280 characters, longer than the drag block can hold.
    while (deep.string().size() < 280)
        deep /= "a-rather-long-folder-name";
    std::filesystem::create_directories(deep);
    const std::string longPath = (deep / "photos.vmk").string();
    std::filesystem::copy_file(m_path, longPath);
    m_path = longPath;
    open();
    const std::unique_ptr<QMimeData> data = m_browser.dragData();
    // The data object is still made, only without the catalogue's drag block.
    EXPECT_FALSE(data->hasFormat(QString::fromLatin1(kImageCopyFormat)));
}

TEST_F(PhotoListTest, DoubleClickOnAReadOnlyCatalogueOnlyTells)
{
    ScriptedUserPrompt writerPrompt;
    BlockFile writer(writerPrompt);
    ASSERT_TRUE(writer.VMK_OpenDatabase(m_path, false)); // the next opener gets it read-only
    open();
    ASSERT_TRUE(m_file.readOnly());
    const QRect cell = m_list->visualRect(m_browser.model().index(0, 2));
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(
        m_told,
        std::vector<std::string>{"Database is read-only.\nPhoto information may not be updated."});
    // The read-only message replaces the command: nothing is dispatched.
    EXPECT_TRUE(m_dispatched.empty());
    // Closed at the end so the catalogue file is free for TearDown.
    writer.VMK_CloseDatabase();
}

TEST_F(PhotoListTest, DoubleClickAndDeleteGoThroughTheCommands)
{
    open();
    const QRect cell = m_list->visualRect(m_browser.model().index(0, 2));
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(m_list, Qt::Key_Delete);
    m_modes->SetViewMode(0, false);
    QTest::keyClick(m_grid, Qt::Key_Delete);
    // The double click gives one command and each Delete key, in the list and in the grid, the
    // same other command; none tells anything.
    EXPECT_EQ(m_dispatched, (std::vector<int>{32794, 32797, 32797}));
    EXPECT_TRUE(m_told.empty());
}

} // namespace
} // namespace vmk
