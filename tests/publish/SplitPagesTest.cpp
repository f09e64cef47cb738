/*
 * Tests SplitPageText, which cuts generated text into page files at New_Page markers inside an
 * output folder, and SplitPages, which does the same for one file of a job. Each table case runs
 * in a fresh folder and compares the success flag, the error text, the files made and their
 * content with the expected ones.
 */
#include "publish/SplitPages.h"

#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace vmk::publish {
namespace {

TEST(SplitPages, PagesAreCutAtTheirMarkers)
{
    const struct
    {
        std::string_view text;
        bool ok;
        // Lists the expected files in the output folder with their content.
        std::vector<std::pair<std::string, std::string>> pages; // name, content
    } cases[] = {
        {"<html>no markers</html>", true, {}},
        {"dropped<New_Page Name=\"a.html\"></New_Page>page A\n<New_Page Name=\"b.html\">"
         "</New_Page>page B",
         true,
         {{"a.html", "page A\n"}, {"b.html", "page B"}}},
        // Without a Name the splitting ends; the pages before stay.
        {"<New_Page Name=\"a.html\"></New_Page>A<New_Page Other=\"x\"></New_Page>B"
         "<New_Page Name=\"c.html\"></New_Page>C",
         false,
         {{"a.html", "A"}}},
        // Not closed: the page is created and stays empty.
        {"<New_Page Name=\"a.html\">A", false, {{"a.html", ""}}},
        {"<New_Page Name=\"a.html\"></New_Page", false, {{"a.html", ""}}},
        // A page name is a plain file name in the output folder.
        {"<New_Page Name=\"../x.html\"></New_Page>X", false, {}},
        {"<New_Page Name=\"sub/x.html\"></New_Page>X", false, {}},
    };
    // Pages go into "out" inside the temporary folder, so a name climbing out with "../" would
    // land beside it, where the last check looks for x.html.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir;
        const auto output = dir / "out";
        std::filesystem::create_directory(output);
        std::string error;
        EXPECT_EQ(SplitPageText(c.text, output, error), c.ok) << error;
        // The error text is set exactly when splitting fails.
        EXPECT_EQ(error.empty(), c.ok);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(output))
            ++files;
        // Text before the first marker is dropped, and each page holds what lies up to the next
        // marker, so counts and contents pin both rules.
        EXPECT_EQ(files, c.pages.size());
        for (const auto &[name, content] : c.pages)
            EXPECT_EQ(test::ReadFileText(output / name), content) << name;
        EXPECT_FALSE(std::filesystem::exists(dir / "x.html"));
    }
}

TEST(SplitPages, AFileWithoutMarkersIsLeftAsItIs)
{
    test::TempDir dir;
    const auto page = dir / "index.html";
    std::ofstream(page) << "<html>one page</html>";
    WebGenerationJob job;
    job.outputFolder = dir.path();
    std::string error;
    // With no marker, the file keeps its text; a missing file makes SplitPages return false.
    EXPECT_TRUE(SplitPages(job, page, error));
    EXPECT_EQ(test::ReadFileText(page), "<html>one page</html>");
    EXPECT_FALSE(SplitPages(job, dir / "missing.html", error));
}

} // namespace
} // namespace vmk::publish
