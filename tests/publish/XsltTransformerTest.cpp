/*
 * Calls XsltTransformer directly. Folders builds a temporary directory holding a template folder,
 * an output folder whose name has a space and "#", and a sample document. Each test writes style
 * sheets and calls Transform(xml, sheet, output), which returns 0 on success and otherwise leaves
 * a description in error(). The transformer is built with the two folders it may use and a cancel
 * callback. The tests cover imports, extension functions, output encoding, error text and
 * recovery, confinement to the folders, and cancel.
 */
#include "publish/XsltTransformer.h"

#include "TempDir.h"
#include "TestFiles.h"

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>

namespace vmk::publish {
namespace {

// Declares both the exsl and msxsl prefixes so either node-set function can be used, and keeps
// both out of the output.
constexpr std::string_view kHead =
    R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" )"
    R"(xmlns:exsl="http://exslt.org/common" xmlns:msxsl="urn:schemas-microsoft-com:xslt" )"
    R"(exclude-result-prefixes="exsl msxsl">)";

struct Folders
{
    test::TempDir dir;
    std::filesystem::path templates = dir / "HTML Templates";
    std::filesystem::path output = dir / "out #1";
    Folders()
    {
        std::filesystem::create_directories(templates);
        std::filesystem::create_directories(output);
        // The Name has surrounding blanks and an escaped ampersand, so whitespace handling and
        // entities can be checked.
        write(output / "doc.xml", "<Document><Name>  a &amp; b  </Name><Cost>5</Cost></Document>");
    }
    static void write(const std::filesystem::path &path, std::string_view text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::filesystem::path sheet(const std::string &name, std::string_view body) const
    {
        const auto path = templates / name;
        write(path, std::string(kHead) + std::string(body) + "</xsl:stylesheet>");
        return path;
    }
};

TEST(XsltTransformer, AppliesASheetWithItsImportsAndExtensions)
{
    Folders folders;
    folders.sheet("Basic Variables.xsl", R"(<xsl:variable name="v" select="'imported'"/>)");
    // The sheet name contains "#" and parentheses, and the import href has a percent-encoded space
    // that must resolve to "Basic Variables.xsl".
    const auto sheet = folders.sheet("Tree #1 (x).xsl",
                                     R"S(<xsl:import href="Basic%20Variables.xsl"/>
<xsl:output method="html" encoding="UTF-16"/>
<xsl:template match="/"><html><body><p>[<xsl:value-of select="Document/Name"/>]</p>
<p><xsl:value-of select="$v"/> &#8364; &#233;</p>
<xsl:variable name="t"><i>1</i><i>2</i></xsl:variable>
<p><xsl:value-of select="count(exsl:node-set($t)/i) + count(msxsl:node-set($t)/i)"/></p>
<New_Page Name="a.html"/></body></html></xsl:template>)S");
    // An empty cancel callback means the transform is never cancelled.
    XsltTransformer transformer({folders.templates, folders.output}, {});
    ASSERT_EQ(transformer.Transform(folders.output / "doc.xml", sheet, folders.output / "p.html"),
              0)
        << transformer.error();
    // UTF-16 is not read as ASCII: the page is UTF-8, and blanks in the document are kept.
    const std::string page = test::ReadFileText(folders.output / "p.html");
    EXPECT_NE(page.find("<p>[  a &amp; b  ]</p>"), std::string::npos) << page;
    // The euro sign and é must arrive as UTF-8 bytes.
    EXPECT_NE(page.find("imported \xE2\x82\xAC \xC3\xA9"), std::string::npos) << page;
    // Each node-set call counts the 2 i elements, so the sum is 4.
    EXPECT_NE(page.find("<p>4</p>"), std::string::npos) << page;
    EXPECT_NE(page.find("<New_Page Name=\"a.html\"></New_Page>"), std::string::npos) << page;
}

TEST(XsltTransformer, CharactersTheEncodingLacksBecomeReferences)
{
    Folders folders;
    const auto sheet =
        folders.sheet("latin.xsl", R"(<xsl:output method="html" encoding="ISO-8859-1"/>
<xsl:template match="/"><p>&#8364;&#233;</p></xsl:template>)");
    XsltTransformer transformer({folders.templates, folders.output}, {});
    ASSERT_EQ(transformer.Transform(folders.output / "doc.xml", sheet, folders.output / "p.html"),
              0);
    // ISO-8859-1 has no euro sign, so it becomes &#8364;, while é is written as the single byte
    // 0xE9.
    EXPECT_EQ(test::ReadFileText(folders.output / "p.html"), "<p>&#8364;\xE9</p>\n");
}

TEST(XsltTransformer, FailuresAreExplainedAndTheNextTransformWorks)
{
    Folders folders;
    Folders::write(folders.output / "bad.xml", "<Document>\n  <Open>\n</Document>");
    const auto good = folders.sheet("good.xsl", R"(<xsl:template match="/">ok</xsl:template>)");
    const auto compile =
        folders.sheet("compile.xsl", R"(<xsl:template match="a[">x</xsl:template>)");
    const auto terminate = folders.sheet(
        "stop.xsl",
        R"(<xsl:template match="/"><xsl:message terminate="yes">Stopped here</xsl:message></xsl:template>)");
    // Each case pairs an input with the fragments its error text must contain. Bad XML, missing
    // files, a compile error and a terminating xsl:message each produce their own wording; parts
    // such as the column number are left unchecked.
    const struct
    {
        std::filesystem::path xml;
        std::filesystem::path sheet;
        std::vector<std::string_view> parts;
    } cases[] = {
        {folders.output / "bad.xml",
         good,
         {"Parse Error Occurred:  \nURL:    ", "bad.xml\nLine:   3\nColumn: ",
          "\nError occurred while parsing document."}},
        {folders.output / "missing.xml",
         good,
         {"The system cannot locate the object specified.\nError occurred while loading document "
          "'",
          "missing.xml'."}},
        {folders.output / "doc.xml",
         folders.templates / "missing.xsl",
         {"The system cannot locate the object specified.", "missing.xsl'."}},
        {folders.output / "doc.xml",
         compile,
         {"a[", "\nError occurred while compiling stylesheet '", "compile.xsl'."}},
        {folders.output / "doc.xml",
         terminate,
         {"Stopped here", "\nError occurred while executing stylesheet '", "stop.xsl'."}},
    };
    XsltTransformer transformer({folders.templates, folders.output}, {});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml.filename().string() + " " + c.sheet.filename().string());
        // Any failure returns non-zero.
        EXPECT_NE(transformer.Transform(c.xml, c.sheet, folders.output / "p.html"), 0);
        for (const std::string_view part : c.parts)
            EXPECT_NE(transformer.error().find(part), std::string::npos) << transformer.error();
        // A good transform right after a failure must succeed and clear error(), so no state from
        // the failed call carries over.
        EXPECT_EQ(
            transformer.Transform(folders.output / "doc.xml", good, folders.output / "p.html"), 0);
        EXPECT_EQ(transformer.error(), "");
    }
}

// The external entity must not be expanded. document() must not read a file outside the folders or
// over http. exsl:document must not write outside the output folder.
TEST(XsltTransformer, NothingIsReadOrWrittenOutsideItsFolders)
{
    Folders folders;
    Folders::write(folders.dir / "secret.txt", "SECRET");
    Folders::write(folders.dir / "secret.xml", "<s>SECRET</s>");
    // An external entity in the document is not loaded.
    Folders::write(folders.output / "entity.xml",
                   "<!DOCTYPE d [<!ENTITY x SYSTEM \"../secret.txt\">]><d>&x;</d>");
    const auto copy = folders.sheet(
        "copy.xsl", R"(<xsl:template match="/">[<xsl:value-of select="."/>]</xsl:template>)");
    const auto reach = folders.sheet(
        "reach.xsl",
        R"S(<xsl:template match="/">[<xsl:value-of select="document('../secret.xml')"/>]
[<xsl:value-of select="document('http://127.0.0.1:9/x.xml')"/>]
<exsl:document href="../written.txt">x</exsl:document></xsl:template>)S");
    XsltTransformer transformer({folders.templates, folders.output}, {});
    EXPECT_EQ(transformer.Transform(folders.output / "entity.xml", copy, folders.output / "p.txt"),
              0);
    EXPECT_EQ(test::ReadFileText(folders.output / "p.txt").find("SECRET"), std::string::npos);
    // The return value is ignored here; only the absence of leaked content and written files
    // matters.
    transformer.Transform(folders.output / "doc.xml", reach, folders.output / "q.txt");
    EXPECT_EQ(test::ReadFileText(folders.output / "q.txt").find("SECRET"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folders.dir / "written.txt"));
    EXPECT_FALSE(std::filesystem::exists(folders.templates / "written.txt"));
    EXPECT_TRUE(transformer.mayRead(folders.templates / "copy.xsl"));
    // mayRead checks the path after ".." is resolved, so a path that leaves the template folder is
    // refused.
    EXPECT_FALSE(transformer.mayRead(folders.templates / ".." / "secret.xml"));
}

TEST(XsltTransformer, CancelEndsALoopingSheet)
{
    Folders folders;
    // Doubling recursion: far longer than anyone waits.
    const auto loop = folders.sheet("loop.xsl", R"(<xsl:template name="r"><xsl:param name="n"/>
<xsl:if test="$n &lt; 60"><xsl:call-template name="r"><xsl:with-param name="n" select="$n + 1"/></xsl:call-template>
<xsl:call-template name="r"><xsl:with-param name="n" select="$n + 1"/></xsl:call-template></xsl:if>
</xsl:template><xsl:template match="/"><xsl:call-template name="r"><xsl:with-param name="n" select="0"/></xsl:call-template></xsl:template>)");
    const auto start = std::chrono::steady_clock::now();
    // The callback reports cancel once 200 ms have passed; Transform must poll it while the sheet
    // runs.
    XsltTransformer transformer({folders.templates, folders.output}, [&] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200);
    });
    EXPECT_NE(transformer.Transform(folders.output / "doc.xml", loop, folders.output / "p.html"),
              0);
    EXPECT_TRUE(transformer.wasCancelled());
    // Ending well within 3 seconds shows the cancel took effect during the loop.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

} // namespace
} // namespace vmk::publish
