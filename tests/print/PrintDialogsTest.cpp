// The print dialogs offscreen: their rules, the preview's range, OK storing and printing.

#include "PeerTools.h"
#include "RenditionTestSupport.h"
#include "print/qt/PhotoPrintDialog.h"
#include "print/qt/PrintPreview.h"
#include "print/qt/PrintTypeList.h"
#include "print/qt/ReportDialog.h"
#include "shell/qt/ColumnGrid.h"
#include "views/PhotoColumns.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoListModel.h"

#include <regex>

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

namespace vmk {
namespace {

// Runs pdfinfo on the file and reads the number after "Pages:"; when the output has no such line,
// as for a file that was never written, it returns -1 rather than throwing.
int PdfPages(const std::filesystem::path &pdf)
{
    std::smatch match;
    const std::string info = test::ShellOutput("pdfinfo " + test::Quote(pdf));
    return std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(match[1])
                                                                          : -1;
}

// Each test starts with eight imported 120 x 90 photos listed in the browser and a printer that
// writes a Letter PDF at 300 dpi into the test directory.
class PrintDialogsTest : public test::RenditionFixture
{
protected:
    void SetUp() override
    {
        RenditionFixture::SetUp();
        CIDImage image;
        test::QuarterPicture(image, 120, 90);
        // The same picture is saved under eight names, so each import makes its own record; an
        // ASSERT failing here stops the test before its body runs.
        for (int i = 0; i < 8; ++i) {
            const auto picture = dir / ("photo" + std::to_string(i) + ".png");
            ASSERT_EQ(image.SaveFile(picture, ImageFormat::Png, 0), codec::kOk);
            DirectoryInfo *photo = Import(picture);
            ASSERT_NE(photo, nullptr);
            photos.push_back(photo);
        }
        browser.setCatalogue(&catalogue);
        // The model's columns are built from the catalogue's own columns and options before the
        // eight records are set into it.
        browser.model().setColumns(BuildPhotoColumns(catalogue.columns(), catalogue.options()));
        browser.model().setRecords(photos);
        // PDF output sends every print into pdf, where PdfPages counts its pages and a missing
        // file shows that nothing was printed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::Letter));
    }

    void TearDown() override { browser.setCatalogue(nullptr); }

    // Selects whole rows first to first + count - 1 in the browser's selection; count must be at
    // least 1, or the range ends before it begins.
    void select(int first, int count)
    {
        const PhotoListModel &model = browser.model();
        browser.selection().select(
            QItemSelection(model.index(first, 0), model.index(first + count - 1, 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Encodes every option whose name begins with "PrintReport" into one byte vector, so two calls
    // can be compared to tell whether the dialog stored anything different.
    std::vector<std::uint8_t> reportRecords() const
    {
        std::vector<std::uint8_t> bytes;
        for (const DatabaseOption &option : catalogue.options().all()) {
            if (option.name.starts_with("PrintReport"))
                EncodeOption(option, bytes);
        }
        return bytes;
    }

    // Every dialog is built from this bundle; prompt records each message shown and hands out the
    // answers queued with queue().
    PrintContext context() { return {catalogue, browser, printer, prompt}; }

    std::vector<DirectoryInfo *> photos;
    PhotoBrowser browser{ViewHost{}};
    QPrinter printer{QPrinter::HighResolution};
    std::filesystem::path pdf = dir / "printed.pdf";
};

// Size index 3 with two columns is refused with a message and the box unchecked; index 1 allows it
// and halves the pages from 2 to 1; index 5 with two columns on is pulled back to index 2 with a
// second message.
TEST_F(PrintDialogsTest, ReportRefusesWideTwoColumnsAndPreviewsEveryPage)
{
    select(0, 8);
    ReportDialog dialog(context());
    // Eight photos, six rows a page on Letter at size 0.
    EXPECT_EQ(dialog.pageCount(), 2);
    EXPECT_EQ(dialog.previewPage()->minimum(), 1);
    EXPECT_EQ(dialog.previewPage()->maximum(), 2);

    dialog.photoSize()->setCurrentIndex(3);
    dialog.twoColumns()->setChecked(true);
    EXPECT_FALSE(dialog.twoColumns()->isChecked());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown().back().text,
              "Two column printing is not allowed if photo size is greater than 3 inches");

    dialog.photoSize()->setCurrentIndex(1);
    dialog.twoColumns()->setChecked(true);
    EXPECT_TRUE(dialog.twoColumns()->isChecked());
    EXPECT_EQ(dialog.pageCount(), 1);
    dialog.photoSize()->setCurrentIndex(5);
    EXPECT_EQ(dialog.photoSize()->currentIndex(), 2);
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown().back().text,
              "Image size cannot be larger than 3\" and use two column printing");
}

TEST_F(PrintDialogsTest, AllPhotosAboveTheLimitAreNoticed)
{
    // 1001 copies of one record pointer; with only one selected no message shows until all photos
    // are checked, and then 1,000 at six a page gives 167 pages.
    std::vector<DirectoryInfo *> many(1001, photos.front());
    browser.model().setRecords(many);
    select(0, 1);
    ReportDialog dialog(context());
    EXPECT_TRUE(prompt.shown().empty());
    dialog.allPhotos()->setChecked(true);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown().back().text,
              "The limit for printing photos within this report feature is 1,000,\nOnly the "
              "first 1,000 will be printed.");
    EXPECT_EQ(dialog.pageCount(), 167); // 1,000 photos, six a page
}

TEST_F(PrintDialogsTest, OkStoresConfirmsAndPrintsTheCountedPages)
{
    select(0, 7);
    std::size_t pages = 0;
    {
        ReportDialog dialog(context());
        dialog.columnGrid()->checkBoxes().back()->setChecked(true); // File Name
        pages = static_cast<std::size_t>(dialog.pageCount());
        // The answer is queued before accept() because accept shows the confirmation and takes its
        // answer from the queue.
        prompt.queue(PromptAnswer::Ok);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Confirm printing report containing 2 page(s)");
    EXPECT_EQ(pages, 2u);
    EXPECT_EQ(PdfPages(pdf), 2);
    const std::vector<std::uint8_t> stored = reportRecords();
    EXPECT_FALSE(stored.empty());

    // Opened again and confirmed unchanged: the same records, byte for byte.
    std::filesystem::remove(pdf);
    // A second dialog reads the stored options back, so the File Name box is checked again;
    // cancelling at the confirmation still leaves the stored records equal and writes no PDF.
    ReportDialog again(context());
    EXPECT_TRUE(again.columnGrid()->checkBoxes().back()->isChecked());
    prompt.queue(PromptAnswer::Cancel);
    again.accept();
    EXPECT_EQ(reportRecords(), stored);
    EXPECT_FALSE(std::filesystem::exists(pdf)); // cancelled at the confirmation
}

TEST_F(PrintDialogsTest, PhotoPrintTypesCopiesAndNoRoom)
{
    select(0, 2);
    // Two photos on the default full-page type give one page each.
    PhotoPrintDialog dialog(context());
    // Titles are shown but cannot be chosen.
    EXPECT_EQ(dialog.types()->count(), 21);
    EXPECT_FALSE(dialog.types()->item(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(dialog.types()->chosenType(), kFirstPrintType);
    EXPECT_EQ(dialog.pageCount(), 2); // a full page each

    dialog.types()->chooseType(19); // wallet
    // Three copies of two photos make six prints, which fit in one page of nine wallet boxes.
    dialog.copies()->setValue(3);
    EXPECT_EQ(dialog.document().grid().perPage(), 9);
    EXPECT_EQ(dialog.pageCount(), 1);
    EXPECT_EQ(dialog.previewPage()->maximum(), 1);
    EXPECT_TRUE(dialog.preview()->message().isEmpty());

    // 8 x 10 inches within 1-inch margins: no room, nothing prints.
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    // Index 6 is the title "8 x 10 in. Prints", so 7 is the first entry below it.
    dialog.types()->chooseType(7);
    EXPECT_EQ(dialog.pageCount(), 0);
    EXPECT_EQ(dialog.preview()->message(), "Image will not fit");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintDialogsTest, MoreThanTwentyPagesAskFirst)
{
    // Eight photos on full pages: three copies make 24 pages, over the limit of 20, so accept asks
    // first and Cancel leaves no PDF.
    select(0, 8);
    printer.setResolution(72); // full pages are quick to print at 72 dpi
    PhotoPrintDialog dialog(context());
    dialog.copies()->setValue(3); // 24 full pages
    EXPECT_EQ(dialog.pageCount(), 24);
    prompt.queue(PromptAnswer::Cancel);
    dialog.accept();
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "Printing color prints may take substantial disk space. Press OK to confirm intent "
              "to print over 20 pages.");
    EXPECT_FALSE(std::filesystem::exists(pdf));

    dialog.copies()->setValue(2); // 16 pages: no question
    dialog.accept();
    // The count of shown prompts stays at 1, proving 16 pages print without a question.
    EXPECT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(PdfPages(pdf), 16);
}

} // namespace
} // namespace vmk
