// The templates installed with the program, run on the sample catalogue and on one whose
// values carry markup: the pages they make are HTML a parser takes without a word, and every
// link and picture, in the files and after the pages' scripts ran, names a file that is there.

#include "PeerTools.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VmkToolRun.h"
#include "images/CIDImage.h"
#include "publish/TemplateReader.h"
#include "uninstall/RemovalPlan.h"

#include <regex>
#include <set>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// The installed templates sit two folders above the test data folder, under data/HTML Templates.
// The path is built once and kept in a static.
const std::filesystem::path &Shipped()
{
    static const std::filesystem::path folder =
        std::filesystem::path(VMK_TEST_DATA_DIR).parent_path().parent_path() / "data"
        / "HTML Templates";
    return folder;
}

// Returns the stems of the .xml files, sorted so that the parameter list and its test names come
// out in the same order on any file system.
std::vector<std::string> TemplateNames()
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(Shipped())) {
        if (entry.path().extension() == ".xml")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The uninstaller's list must match the shipped folder both ways, with nothing missing and nothing
// extra, and exactly six templates are expected.
TEST(ShippedTemplates, AreExactlyTheFilesTheUninstallerRemoves)
{
    std::set<std::string> shipped;
    for (const auto &entry : std::filesystem::directory_iterator(Shipped()))
        shipped.insert(entry.path().filename().string());
    const auto planned = uninstall::TemplateFileNames();
    EXPECT_EQ(shipped, std::set<std::string>(planned.begin(), planned.end()));
    EXPECT_EQ(TemplateNames().size(), 6u);
}

// Every file is a template, its sample, or named by a template's statement or a style sheet's
// import.
TEST(ShippedTemplates, EveryFileIsWellFormedAndUsed)
{
    std::set<std::string> used;
    // Captures the href of each xsl:import, so that files pulled in by a style sheet also count as
    // used.
    const std::regex import(R"(<xsl:import href="([^"]+)\")");
    for (const std::string &name : TemplateNames()) {
        SCOPED_TRACE(name);
        // A template's own file and its sample picture, both named after it, count as used even if
        // no statement names them.
        used.insert(name + ".xml");
        used.insert(name + ".jpg");
        publish::WebGenerationJob job;
        job.templateFile = Shipped() / (name + ".xml");
        std::string message;
        ASSERT_EQ(publish::ReadTemplate(job, message), publish::TemplateRead::Ok) << message;
        EXPECT_FALSE(job.startPage.empty());
        // Stylesheet and CopyFile statements both name their file in the Name attribute; only
        // style sheets are read further for imports.
        for (const auto *list : {&job.styleSheets, &job.supportFiles}) {
            for (const std::string &statement : *list) {
                const std::string file = publish::GetTemplateAttribute(statement, "Name");
                used.insert(file);
                if (list == &job.styleSheets) {
                    const std::string text = ReadFileText(Shipped() / file);
                    for (std::sregex_iterator it(text.begin(), text.end(), import), end; it != end;
                         ++it) {
                        // Import hrefs write a space as %20, while the files on disk have real
                        // spaces, so the href is turned back before it joins the set.
                        used.insert(std::regex_replace((*it)[1].str(), std::regex("%20"), " "));
                    }
                }
            }
        }
    }
    for (const auto &entry : std::filesystem::directory_iterator(Shipped())) {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        EXPECT_TRUE(used.contains(file));
        const std::string extension = entry.path().extension().string();
        // Every file except pictures and scripts must be well-formed XML, which xmllint confirms
        // by printing nothing.
        if (extension != ".gif" && extension != ".jpg" && extension != ".js") {
            EXPECT_EQ(ShellOutput("xmllint --noout " + Quote(entry.path()) + " 2>&1"), "");
        }
    }
}

// Photos whose names and values carry markup, quotes, "]]>" and characters beyond Latin-1.
std::string HostileCatalogue(const std::filesystem::path &folder)
{
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions
    // returning void. A failed step still lets later failures be reported.
    const std::string catalogue = (folder / "hostile.vmk").string();
    EXPECT_EQ(RunVmkTool({"new", catalogue}).exitCode, 0);
    // Each name is also the stem of the picture imported for it, and the set calls below address
    // photos by these names.
    const char *names[] = {"R&D <\"1\"> ]]> \xE2\x82\xAC", "Caf\xC3\xA9 'two'", "plain"};
    for (const char *name : names) {
        const auto file = folder / (std::string(name) + ".jpg");
        CIDImage image;
        FromRgb(TestPicture(320, 240), image);
        EXPECT_EQ(image.SaveFile(file, ImageFormat::Jpeg, 85), codec::kOk);
        EXPECT_EQ(RunVmkTool({"import", catalogue, file.string()}).exitCode, 0);
    }
    const std::vector<std::vector<std::string>> values = {
        {names[0], "Notes", "<script>alert(1)</script> & \"quoted\"\\n]]> line two \xE2\x82\xAC"},
        {names[0], "Events", "<b>Party</b>;A & B"},
        {names[0], "Persons", "</a>|\"Smith\""},
        {names[1], "Events", "A & B"},
        {names[1], "Date", "3/07/2001 4:22 PM"},
        {names[2], "Locations", "Rome|<i>Lazio</i>"},
    };
    for (const auto &value : values) {
        const ToolResult set = RunVmkTool({"set", catalogue, value[0], value[1], value[2]});
        EXPECT_EQ(set.exitCode, 0) << set.err;
    }
    return catalogue;
}

// This link contains '&', which pages write as &amp;. Links turns it back before comparing and
// skips it, since it is not a file in the site.
constexpr std::string_view kHome = "http://example.org/home?a=1&b=2";

struct Case
{
    std::string templateName;
    bool hostile;
};

// Lets gtest show a parameter as readable text in failure output instead of raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.templateName << (c.hostile ? " on hostile values" : " on the sample");
}

// gtest accepts only letters, digits and underscores in parameter names, so any other character
// becomes '_'. For example, a template "A-B" on hostile values gives "A_B_hostile".
std::string CaseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = info.param.templateName + (info.param.hostile ? "_hostile" : "_sample");
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

// Every href and src of the text, without fragment; the home page link aside.
std::set<std::string> Links(const std::string &html)
{
    std::set<std::string> links;
    const std::regex link(R"((?:href|src)="([^"]*)\")");
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
        std::string target = (*it)[1].str();
        if (std::regex_replace(target, std::regex("&amp;"), "&") == kHome)
            continue;
        // The fragment is cut, so "page.html#top" checks "page.html". Repeated targets collapse in
        // the set and are checked once.
        links.insert(target.substr(0, target.find('#')));
    }
    return links;
}

class TemplateRun : public ::testing::TestWithParam<Case>
{ };

TEST_P(TemplateRun, PagesParseAndEveryLinkNamesAFileThatIsThere)
{
    const Case &c = GetParam();
    TempDir dir;
    const std::filesystem::path sample =
        std::filesystem::path(VMK_BINARY_DIR) / "share" / "vellumark" / "Sample.vmk";
    // The sample catalogue is a build product; without it, the sample cases stop here with a hint
    // instead of running.
    ASSERT_TRUE(c.hostile || std::filesystem::exists(sample)) << "build the sample catalogue";
    const std::string catalogue = c.hostile ? HostileCatalogue(dir.path()) : sample.string();
    const auto site = dir / "site";
    // RowsPerPage=2 keeps index pages short, so even a small catalogue yields several pages for
    // the count check below.
    std::vector<std::string> args{"web",          catalogue,
                                  c.templateName, site.string(),
                                  "--templates",  Shipped().string(),
                                  "--option",     "HTMLOutputColumns=1,257,2,3,5",
                                  "--option",     "HTMLIndexColumns=2,3",
                                  "--option",     "HTMLOutputFilenames=1",
                                  "--option",     "HTML_RowsPerPage=2"};
    // The hostile runs also put markup, quotes and a line break into titles and footer, set the
    // file prefix "p_", and switch on further output options.
    if (c.hostile) {
        for (const std::string &option : std::vector<std::string>{
                 "HTML_PrimaryTitle=Tom & Jerry <3 ]]> \xE2\x82\xAC",
                 "HTML_SecondaryTitle=</h2><h1>\"x\"", "HTML_TrailingFooter=a & b\r\nsecond line",
                 "HTML_BannerHTMLTag=<b>Banner &amp; co</b>",
                 "HTML_HomeWebPage=" + std::string(kHome), "HTML_OutputFilePrefix=p_",
                 "HTML_SepValue=2", "HTML_ColumnNames=1", "HTML_MinimalIndexInfo=1"}) {
            args.push_back("--option");
            args.push_back(option);
        }
    }
    const ToolResult result = RunVmkTool(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The tool's first output line names the start page, which must exist in the site.
    const std::string start = result.out.substr(0, result.out.find('\n'));
    ASSERT_TRUE(std::filesystem::exists(site / start)) << start;

    std::size_t pages = 0;
    for (const auto &entry : std::filesystem::directory_iterator(site)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".html" && extension != ".htm")
            continue;
        ++pages;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        // Only the hostile runs set the "p_" prefix, so exactly their pages must carry it.
        EXPECT_TRUE(c.hostile ? file.starts_with("p_") : !file.starts_with("p_"));
        // xmllint exits 0 even on HTML errors: its silence is the test.
        EXPECT_EQ(ShellOutput("xmllint --html --noout " + Quote(entry.path()) + " 2>&1"), "");
        const std::string html = ReadFileText(entry.path());
        for (const std::string &link : Links(html))
            EXPECT_TRUE(std::filesystem::is_regular_file(site / link)) << link;
        // The pages that run scripts, as the browser has them afterwards.
        if (html.find("<script") != std::string::npos) {
            // Headless chromium runs the page's scripts and prints the resulting DOM, so links
            // that scripts write are checked too.
            const std::string dom =
                ShellOutput("chromium --headless --no-sandbox --disable-gpu --dump-dom "
                            + Quote("file://" + entry.path().string()) + " 2>/dev/null");
            ASSERT_NE(dom.find("</html>"), std::string::npos) << "no DOM from chromium";
            for (const std::string &link : Links(dom))
                EXPECT_TRUE(std::filesystem::is_regular_file(site / link)) << link;
            // The menu picture's name in the DOM is the sign that the script drew its menu.
            EXPECT_NE(dom.find("VMKfolderclosed.gif"), std::string::npos) << "no menu drawn";
        }
    }
    EXPECT_GT(pages, 3u);
    EXPECT_FALSE(std::filesystem::exists(site / "$VMKTemplate.xml"));
}

// Gives two cases per template, the sample and the hostile one, in sorted template order.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const std::string &name : TemplateNames()) {
        cases.push_back({name, false});
        cases.push_back({name, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TemplateRun, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace vmk::test
