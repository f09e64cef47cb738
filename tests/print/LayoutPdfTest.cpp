// Print layouts through vmktool: listed, shown, copied out and in, and printed into a PDF read
// back with poppler-utils.

#include "PeerTools.h"
#include "RenditionTestSupport.h"
#include "VmkToolRun.h"
#include "platform/Files.h"
#include "print/LayoutStore.h"
#include "print/LayoutStream.h"

#include <fstream>

namespace vmk {
namespace {

using test::Quote;
using test::ShellOutput;

// The fixture saves a layout named "Page" holding a grey square, a text box left with its default
// text, a text box saying "Summer holidays" and a framed photo. It also imports a flat red photo
// into the catalogue. Each test then drives vmktool against that catalogue file.
class LayoutToolTest : public test::RenditionFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, because the directory and catalogue it prepares are
        // used below.
        RenditionFixture::SetUp();
        CIDImage image;
        // A flat 400 x 300 picture in the colour (200, 30, 40); the print test samples that colour
        // inside the photo's frame.
        test::FromRgb(test::Flat(400, 300, 200, 30, 40), image);
        ASSERT_EQ(image.SaveFile(dir / "red.png", ImageFormat::Png, 0), codec::kOk);
        // The photo must be in the catalogue before PreparePicture can find it under the name
        // "red.png".
        ASSERT_NE(Import(dir / "red.png"), nullptr);

        // A grey square round the centre, the default text, a text and the photo.
        document.add(std::make_unique<CDrawRect>(LayoutRect{-50, -50, 50, 50}));
        // This box keeps the default text, which show lists but print leaves off the page.
        document.add(std::make_unique<CDrawText>(LayoutRect{-300, 300, 0, 400}));
        auto text = std::make_unique<CDrawText>(LayoutRect{-300, -400, 300, -300});
        text->text = "Summer holidays";
        document.add(std::move(text));
        // show later reports this frame as (100,100)-(250,212): 112 units high, the 400 x 300
        // photo's 4:3 shape at 150 wide.
        auto photo = std::make_unique<CDrawImage>(LayoutRect{100, 100, 250, 200});
        photo->photoName = "red.png";
        CatalogueLayoutPhotos photos(store());
        ASSERT_TRUE(PreparePicture(*photo, photos, true));
        document.add(std::move(photo));
        std::string error;
        ASSERT_TRUE(SaveLayout(file, "Page", document, error)) << error;
        catalogue.close(); // the tool opens the file itself
    }

    // Every run is prefixed with "layout" and the catalogue's path, so callers pass only the
    // subcommand and its arguments.
    test::ToolResult Layout(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"layout", path});
        return test::RunVmkTool(args);
    }

    LayoutDocument document;
    std::filesystem::path pdf = dir / "out.pdf";
};

TEST_F(LayoutToolTest, ListShowGetAndPut)
{
    // show prints one line per object, in the order the objects were added.
    test::ToolResult result = Layout({"show", "Page"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "rectangle (-50,-50)-(50,50) pen 000000 fill C0C0C0\n"
              "text (-300,300)-(0,400) pen 000000 fill C0C0C0 font \"Arial\" 14pt weight 700 "
              "colour 000000 text \"Double click to edit text\"\n"
              "text (-300,-400)-(300,-300) pen 000000 fill C0C0C0 font \"Arial\" 14pt weight 700 "
              "colour 000000 text \"Summer holidays\"\n"
              "photo (100,100)-(250,212) pen 000000 fill C0C0C0 frame square crop (0,0)-(400,300) "
              "of 400x300 name \"red.png\"\n");

    const auto stream = dir / "page.layout";
    // get writes the stored record out unchanged, so it must equal the stream written from the
    // in-memory document.
    result = Layout({"get", "Page", stream.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(stream, 1 << 20, bytes), ReadFileResult::Ok);
    EXPECT_EQ(bytes, WriteLayoutStream(document));

    // put stores the stream under a new name and reports how many objects it read.
    result = Layout({"put", "Copy", stream.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "4 objects\n");
    result = Layout({"list"});
    EXPECT_EQ(result.out, "Copy\nPage\n");

    // Refused: a photo's name, an empty name, and bytes that are not a layout stream.
    std::ofstream(dir / "bad.layout") << "not a layout";
    struct Case
    {
        std::vector<std::string> args;
        const char *error;
    };
    // Each refusal exits with 1 and names its reason on stderr; the list that follows shows that
    // none of them added a layout.
    for (const Case &c :
         {Case{{"put", "red.png", stream.string()}, "File name is already in use"},
          Case{{"put", "", stream.string()}, "Layout name must be provided"},
          Case{{"put", "Bad", (dir / "bad.layout").string()}, "not a layout stream"},
          Case{{"show", "Nothing"}, "no layout \"Nothing\""}}) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        result = Layout(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    EXPECT_EQ(Layout({"list"}).out, "Copy\nPage\n");
    // Wrong usage (show given --pdf, rename with a single name) exits with 2 rather than 1.
    EXPECT_EQ(Layout({"show", "Page", "--pdf", "x.pdf"}).exitCode, 2);
    EXPECT_EQ(Layout({"rename", "Page"}).exitCode, 2);
}

TEST_F(LayoutToolTest, PrintedPageHasTheObjectsButNotTheDefaultText)
{
    // All four objects are counted on page 1, the default text among them, even though it is not
    // drawn.
    const test::ToolResult result = Layout({"print", "Page", "--pdf", pdf.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "page 1: 4 objects\n");

    // With "-" as its output, pdftotext writes the page's text to stdout.
    const std::string text = ShellOutput("pdftotext " + Quote(pdf) + " -");
    EXPECT_NE(text.find("Summer holidays"), std::string::npos) << text;
    EXPECT_EQ(text.find("Double"), std::string::npos) << text;

    // Letter with quarter-inch margins at 300 dpi: the printable area's centre is the page's,
    // (1275, 1650). The square spans an inch round it, in light grey inside its 8-pixel pen.
    const std::filesystem::path out = dir / "render";
    // Without anti-aliasing at 300 dpi, only the 800 x 900 region from (1075, 1000) is rendered: x
    // 1075..1874, y 1000..1899. Every sampled point below falls inside it.
    const std::string command = "pdftoppm -aa no -aaVector no -singlefile -r 300 -x 1075 -y 1000 "
                                "-W 800 -H 900 "
        + Quote(pdf) + " " + Quote(out);
    ASSERT_EQ(test::Shell(command), 0) << command;
    const test::Rgb picture = test::ReadPpm(out.string() + ".ppm");
    // Converts a page pixel to an offset in the cropped picture, which stores three bytes per
    // pixel, row by row.
    const auto pixel = [&](int x, int y) {
        const std::size_t at =
            (static_cast<std::size_t>(y - 1000) * picture.width + (x - 1075)) * 3;
        return std::array<int, 3>{picture.pixels[at], picture.pixels[at + 1],
                                  picture.pixels[at + 2]};
    };
    // Two colours match when no channel differs by more than 12.
    const auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 12)
                return false;
        return true;
    };
    struct Case
    {
        const char *name;
        int x, y;
        std::array<int, 3> colour;
    };
    // 800 units span 2400 printable pixels, so 3 pixels to a unit. The square, at ±50 units,
    // covers x 1125..1425 and y 1500..1800. The 8-pixel pen is therefore 1125..1132, so 1128 is
    // pen, 1140 is fill, 1110 lies outside, and 1810 lies below.
    for (const Case &c :
         {Case{"centre", 1275, 1650, {192, 192, 192}},
          Case{"inside the pen, left", 1140, 1650, {192, 192, 192}},
          Case{"the pen, left", 1128, 1650, {0, 0, 0}}, Case{"the pen, top", 1275, 1503, {0, 0, 0}},
          Case{"beside it", 1110, 1650, {255, 255, 255}},
          Case{"below it", 1275, 1810, {255, 255, 255}},
          // The photo: (100, 100)-(250, 212) is x 1575..2025, y 1014..1350.
          Case{"the photo", 1800, 1200, {200, 30, 40}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(pixel(c.x, c.y), c.colour));
    }
}

} // namespace
} // namespace vmk
