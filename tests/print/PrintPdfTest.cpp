// Reports and photo prints through a real QPrinter into PDF files, read back with poppler-utils.

#include "PeerTools.h"
#include "RenditionTestSupport.h"
#include "VmkToolRun.h"
#include "print/qt/PrintPhotoBanded.h"

#include <regex>

#include <QPainter>
#include <QPrinter>

namespace vmk {
namespace {

using test::Quote;
using test::ShellOutput;

// Pages of a PDF and the size of its first page in points.
int PdfPages(const std::filesystem::path &pdf)
{
    std::smatch match;
    const std::string info = ShellOutput("pdfinfo " + Quote(pdf));
    return std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(match[1])
                                                                          : -1;
}

std::string PdfPageSize(const std::filesystem::path &pdf)
{
    std::smatch match;
    const std::string info = ShellOutput("pdfinfo " + Quote(pdf));
    return std::regex_search(info, match, std::regex("Page size:\\s+([0-9.]+ x [0-9.]+) pts"))
        ? match[1].str()
        : "";
}

struct Word
{
    int page = 0;
    double x = 0; // points from the top left
    double y = 0;
};

// Every place a word is printed, from pdftotext -bbox.
std::vector<Word> FindWord(const std::filesystem::path &pdf, const std::string &word)
{
    const std::string html = ShellOutput("pdftotext -bbox " + Quote(pdf) + " -");
    std::vector<Word> found;
    int page = 0;
    const std::regex item("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), item);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[0].str().starts_with("<page")) {
            ++page;
            continue;
        }
        if ((*it)[3] == word)
            found.push_back({page, std::stod((*it)[1]), std::stod((*it)[2])});
    }
    return found;
}

// A part of a page drawn without smoothing, at dpi; its pixels.
test::Rgb Render(const std::filesystem::path &pdf, const std::filesystem::path &scratch, int page,
                 int dpi, int x, int y, int width, int height)
{
    const std::filesystem::path out = scratch / "render";
    const std::string command = "pdftoppm -aa no -aaVector no -singlefile -f "
        + std::to_string(page) + " -l " + std::to_string(page) + " -r " + std::to_string(dpi)
        + " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " + std::to_string(width)
        + " -H " + std::to_string(height) + " " + Quote(pdf) + " " + Quote(out);
    EXPECT_EQ(test::Shell(command), 0) << command;
    return test::ReadPpm(out.string() + ".ppm");
}

std::array<int, 3> Pixel(const test::Rgb &picture, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]};
}

bool Near(std::array<int, 3> a, std::array<int, 3> b, int tolerance = 12)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    }
    return true;
}

constexpr std::array<int, 3> kWhite{255, 255, 255};
constexpr std::array<int, 3> kRed{200, 30, 40};
constexpr std::array<int, 3> kBlue{30, 60, 200};

class PrintPdfTest : public test::RenditionFixture
{
protected:
    // A flat photo of that colour, 400 x 300, named name (a PNG, kept as it is).
    void AddPhoto(const std::string &name, std::array<int, 3> colour)
    {
        CIDImage image;
        test::FromRgb(test::Flat(400, 300, static_cast<std::uint8_t>(colour[0]),
                                 static_cast<std::uint8_t>(colour[1]),
                                 static_cast<std::uint8_t>(colour[2])),
                      image);
        const auto source = dir / name;
        ASSERT_EQ(image.SaveFile(source, ImageFormat::Png, 0), codec::kOk);
        ASSERT_NE(Import(source), nullptr);
    }

    test::ToolResult Print(std::vector<std::string> args)
    {
        catalogue.close(); // the tool opens the file itself
        args.insert(args.begin(), {"print"});
        return test::RunVmkTool(args);
    }

    std::filesystem::path pdf = dir / "out.pdf";
};

TEST_F(PrintPdfTest, ReportPagesTitlesNumbersAndCaptionsInPlace)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 8; ++i) {
        names.push_back("Photo" + std::to_string(i) + ".png");
        AddPhoto(names.back(), i % 2 ? kRed : kBlue);
    }
    const auto count = Print({"report", path, "--all", "--count"});
    ASSERT_EQ(count.exitCode, 0) << count.err;
    EXPECT_EQ(count.out, "2\n");

    const auto run = Print({"report", path, "--all", "--pdf", pdf.string(), "--filenames",
                            "--title1", "Alpha", "--title2", "Beta", "--start", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "page 5: Photo1.png, Photo2.png, Photo3.png, Photo4.png, Photo5.png, "
              "Photo6.png\npage 6: Photo7.png, Photo8.png\n");
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(PdfPageSize(pdf), "612 x 792");

    // Titles at the top margin (1 inch = 72 pt), centred; the page numbers in the bottom band.
    const auto alpha = FindWord(pdf, "Alpha");
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_NEAR(alpha[0].y, 72, 3);
    EXPECT_NEAR(alpha[0].x, 306 - 15, 12);
    ASSERT_EQ(FindWord(pdf, "Beta").size(), 2u);
    EXPECT_GT(FindWord(pdf, "Beta")[0].y, alpha[0].y);
    for (const auto &[word, page] : {std::pair{"5", 1}, std::pair{"6", 2}}) {
        const auto number = FindWord(pdf, word);
        ASSERT_EQ(number.size(), 1u) << word;
        EXPECT_EQ(number[0].page, page);
        EXPECT_NEAR(number[0].y, 792 - 72 - 8, 3);
    }
    // Captions beside their photos: 1.33 inch photo and a quarter inch from the left margin;
    // rows 1.25 inches apart.
    const auto first = FindWord(pdf, "Photo1.png");
    const auto second = FindWord(pdf, "Photo2.png");
    const auto seventh = FindWord(pdf, "Photo7.png");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(seventh.size(), 1u);
    EXPECT_NEAR(first[0].x, 72 + 96 + 18, 1);
    EXPECT_NEAR(second[0].y - first[0].y, 90, 1);
    EXPECT_EQ(seventh[0].page, 2);
    EXPECT_NEAR(seventh[0].y, first[0].y, 1);

    // The photos in their boxes: red, then blue below it.
    const test::Rgb page = Render(pdf, dir.path(), 1, 72, 0, 0, 612, 792);
    const int titlesEnd = 72 + 12 + 3 + 10 + 2; // the bands at 72 dpi
    const int top = titlesEnd + 36;
    EXPECT_TRUE(Near(Pixel(page, 72 + 48, top + 36), kRed));
    EXPECT_TRUE(Near(Pixel(page, 72 + 48, top + 90 + 36), kBlue));
    EXPECT_TRUE(Near(Pixel(page, 72 + 48, top + 80), kWhite)); // between the rows
}

TEST_F(PrintPdfTest, LandscapeReportsPrintOnTurnedPaper)
{
    AddPhoto("Only.png", kRed);
    OptionArray page{};
    page[0] = page[2] = page[4] = page[6] = 500;
    page[8] = 0; // landscape
    page[9] = 1;
    ASSERT_TRUE(catalogue.SetArrayOption("PrintReportPageDefaults", page, HeaderWrite::Now));
    const auto run = Print({"report", path, "Only.png", "--pdf", pdf.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PdfPageSize(pdf), "792 x 612");
    const auto title = FindWord(pdf, "Photos"); // "My Photos"
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].y, 36, 3);
}

TEST_F(PrintPdfTest, PhotoPrintsFillTheirBoxesWithWhiteGapsAndCutLinesWhenAsked)
{
    AddPhoto("Red.png", kRed);
    AddPhoto("Blue.png", kBlue);
    // Wallet prints on Letter with a quarter inch of margin: 3 x 3 upright boxes of 2.5 x 3.25
    // inches; three copies of two photos fill the first two rows.
    for (const bool cutLines : {false, true}) {
        SCOPED_TRACE(cutLines ? "cut lines" : "no cut lines");
        std::vector<std::string> args{"photos", path,       "Red.png", "Blue.png", "--type",
                                      "wallet", "--copies", "3",       "--pdf",    pdf.string()};
        if (cutLines)
            args.push_back("--cut-lines");
        const auto run = Print(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "page 1: Red.png, Blue.png\n");
        ASSERT_EQ(PdfPages(pdf), 1);
        EXPECT_EQ(PdfPageSize(pdf), "612 x 792");
        // At 300 dpi: area at 75; boxes 750 x 975 from there, 38 apart across, 51 down.
        const test::Rgb sheet = Render(pdf, dir.path(), 1, 50, 0, 0, 425, 550);
        const auto at = [&](int x300, int y300) {
            return Pixel(sheet, x300 / 6, y300 / 6);
        };
        // A 4:3 photo turned upright into a 750 x 975 box: 731 x 975, centred.
        EXPECT_TRUE(Near(at(75 + 375, 75 + 487), kRed));
        EXPECT_TRUE(Near(at(75 + 788 + 375, 75 + 487), kRed));
        EXPECT_TRUE(Near(at(75 + 375, 75 + 1026 + 487), kBlue));
        EXPECT_TRUE(Near(at(75 + 375, 75 + 2052 + 487), kWhite)); // the empty third row
        EXPECT_TRUE(Near(at(75 + 769, 75 + 487), kWhite)); // the gap between prints
        // The box's left edge, where the photo (731 wide) leaves a white margin of 9 pixels.
        const test::Rgb edge = Render(pdf, dir.path(), 1, 300, 70, 500, 12, 20);
        bool dark = false;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 12; ++x)
                dark = dark || Pixel(edge, x, y)[0] < 100;
        }
        EXPECT_EQ(dark, cutLines);
    }
}

TEST_F(PrintPdfTest, NoRoomForOnePrintPrintsNothing)
{
    AddPhoto("Red.png", kRed);
    const auto count =
        Print({"photos", path, "Red.png", "--type", "8x10", "--margin", "1", "--count"});
    ASSERT_EQ(count.exitCode, 0) << count.err;
    EXPECT_EQ(count.out, "0\n");
    const auto run = Print(
        {"photos", path, "Red.png", "--type", "8x10", "--margin", "1", "--pdf", pdf.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vmktool: print: Image will not fit\n");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintPdfTest, AnUnwritablePathAndADamagedPicture)
{
    AddPhoto("Red.png", kRed);
    DirectoryInfo *broken = file.VMK_AddRecord("Broken", false);
    ASSERT_NE(broken, nullptr);
    std::vector<std::uint8_t> junk(68, 0xAB); // a count of 64, then bytes that are no picture
    junk[0] = 64;
    junk[1] = junk[2] = junk[3] = 0;
    ASSERT_TRUE(file.VMK_PutFile(1, junk, *broken, 0)) << file.lastError();
    const auto failed =
        Print({"report", path, "Red.png", "--pdf", (dir / "no/such/folder/x.pdf").string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("Unable to write the file"), std::string::npos) << failed.err;

    // The damaged picture leaves its box empty; the page prints.
    const auto run = Print({"report", path, "Broken", "Red.png", "--pdf", pdf.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PdfPages(pdf), 1);
    const test::Rgb page = Render(pdf, dir.path(), 1, 72, 0, 0, 612, 792);
    const int top = 72 + 12 + 3 + 10 + 2 + 36;
    EXPECT_TRUE(Near(Pixel(page, 72 + 48, top + 36), kWhite));
    EXPECT_TRUE(Near(Pixel(page, 72 + 48, top + 90 + 36), kRed));
}

// PrintPhotoBanded on a 600 dpi PDF printer.
class BandedPdfTest : public testing::Test
{
protected:
    void print(const PrintRect &source, const CIDImage &picture)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setFullPage(true);
        QPainter painter(&printer);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        ASSERT_TRUE(PrintPhotoBanded(kDestination, source, picture, 600, 600, painter));
        ASSERT_TRUE(painter.end());
    }

    static constexpr PrintRect kDestination{600, 600, 3000, 2000};
    test::TempDir dir;
    std::filesystem::path pdf = dir / "banded.pdf";
};

TEST_F(BandedPdfTest, SixTilesWithoutSeams)
{
    // A horizontal ramp: neighbouring columns differ by little, also across tile edges.
    CIDImage ramp;
    ASSERT_EQ(ramp.Allocate(600, 400), codec::kOk);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            std::uint8_t *p = ramp.Pixels() + (static_cast<std::size_t>(y) * 600 + x) * 3;
            p[0] = static_cast<std::uint8_t>(x * 255 / 599);
            p[1] = static_cast<std::uint8_t>(y * 255 / 399);
            p[2] = 128;
        }
    }
    print({0, 0, 600, 400}, ramp);
    const std::string list = ShellOutput("pdfimages -list " + Quote(pdf));
    const std::regex tile("\\n\\s+1\\s+\\d+ image\\s+1000\\s+1000\\s+rgb.*image ");
    const auto tiles =
        std::distance(std::sregex_iterator(list.begin(), list.end(), tile), std::sregex_iterator());
    EXPECT_EQ(tiles, 6) << list;
    // Across the tile edges (x 1600 and 2600, y 1600) at the printer's own resolution.
    for (const auto &[x, y, across] : {std::tuple{1590, 1000, true}, std::tuple{2590, 2000, true},
                                       std::tuple{2000, 1590, false}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const test::Rgb strip =
            Render(pdf, dir.path(), 1, 600, x, y, across ? 20 : 1, across ? 1 : 20);
        int worst = 0;
        for (int i = 1; i < 20; ++i) {
            const auto a = across ? Pixel(strip, i - 1, 0) : Pixel(strip, 0, i - 1);
            const auto b = across ? Pixel(strip, i, 0) : Pixel(strip, 0, i);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(a[c] - b[c]));
        }
        EXPECT_LE(worst, 3);
    }
}

TEST_F(BandedPdfTest, NothingToPaintOnFails)
{
    CIDImage picture;
    test::QuarterPicture(picture, 60, 40);
    QPainter inactive;
    EXPECT_FALSE(PrintPhotoBanded(kDestination, picture, 600, 600, inactive));
    QImage sheet(100, 100, QImage::Format_RGB32);
    QPainter painter(&sheet);
    EXPECT_FALSE(PrintPhotoBanded(kDestination, CIDImage(), 600, 600, painter));
    EXPECT_TRUE(PrintPhotoBanded({10, 10, 50, 30}, picture, 96, 96, painter));
}

TEST_F(BandedPdfTest, SourceRowsCountFromTheBottom)
{
    CIDImage quarters;
    test::QuarterPicture(quarters, 600, 400);
    // (0, 0, w, h / 2): the lower half, whose green is 220 (the upper half's 30).
    print({0, 0, 600, 200}, quarters);
    const test::Rgb page = Render(pdf, dir.path(), 1, 60, 0, 0, 510, 660);
    for (const auto &[x, y] : {std::pair{70, 70}, std::pair{350, 250}, std::pair{200, 150}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_NEAR(Pixel(page, x, y)[1], 220, 4);
    }
}

} // namespace
} // namespace vmk
