/*
 * Tests the XML written for web generation and for export from a fixed set of sample photos. Both
 * forms are compared with golden files, and every line must end in CR LF. CDATA wrapping and text
 * escaping are checked case by case, and template parameter lines must pass through unchanged.
 * Values full of markup must produce files that xmllint accepts and that Python's parser reads
 * back as the original text. SamplePhotos owns the builders and hands out raw pointers to their
 * photos, so those pointers are good only while the sample lives.
 */
#include "publish/CatalogueXml.h"

#include "PeerTools.h"
#include "PublishFixtures.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace vmk::publish {
namespace {

using test::PhotoBuilder;

std::filesystem::path Golden(const std::string &name)
{
    return std::filesystem::path(VMK_TEST_DATA_DIR) / "publish" / name;
}

// Photos covering every column type, a date or a time alone, CR LF text, items and pairs, and
// a photo without values.
struct SamplePhotos
{
    std::vector<ColumnDefinition> columns = test::SampleColumns();
    std::vector<PhotoBuilder> built;
    std::vector<const DirectoryInfo *> photos;

    SamplePhotos()
    {
        built.emplace_back(17, "beach.jpg");
        built.back()
            .date(1, {2003, 7, 14, 15 * 3600 + 4 * 60 + 5 + 1})
            .pairs(2, {{"Ann", "Lee"}, {"", "Smith"}})
            .items(3, {"Party", "Holiday"})
            .pairs(4, {{"Rome", "Lazio"}})
            .text(5, "First line\r\nsecond line\r\n\r\nlast\rlone CR\nlone LF")
            .text(6, "Sunset");
        built.emplace_back(18, "empty.jpg");
        built.emplace_back(19, "date only.jpg");
        built.back().date(1, {1999, 12, 31, 0});
        built.emplace_back(20, "time only.jpg");
        built.back().date(1, {0, 0, 0, 8 * 3600 + 1});
        // Pointers are collected only after the last emplace_back into built.
        for (const PhotoBuilder &photo : built)
            photos.push_back(photo.photo.get());
    }
};

WebGenerationJob SampleJob()
{
    WebGenerationJob job;
    job.rowsPerPage = 4;
    job.primaryTitle = "Summer";
    job.secondaryTitle = "Two\r\nlines";
    job.homeWebPage = "http://example.org/";
    job.infoSeparator = "; ";
    job.bannerTag = "<b>Hi</b>";
    job.fileNamePrefix = "p_";
    job.columnNamePrefix = true;
    job.includeFileName = true;
    // Date and time together, a selection, the time alone, no such column, the date alone last.
    job.infoColumns = {1, 257, 2, 257, 99, 0, 6, 1};
    job.indexColumns = {3, 77, 2};
    // The parameter lines end in a bare LF; the output must still end every line in CR LF, as the
    // tests below check.
    job.parameterLines = {"   <TemplateName>Modern</TemplateName>\n", "   <Cols>4</Cols>\n"};
    return job;
}

std::string WebForm(const WebGenerationJob &job, const SamplePhotos &sample)
{
    std::ostringstream out;
    XmlWriter writer(out);
    // A failed write is recorded by EXPECT_TRUE, but the partial text is still returned, so the
    // golden comparison fails as well.
    EXPECT_TRUE(WriteWebDocument(job, sample.columns, sample.photos, writer));
    return out.str();
}

std::string ExportForm(const SamplePhotos &sample)
{
    std::ostringstream out;
    XmlWriter writer(out);
    EXPECT_TRUE(WriteExportDocument(sample.columns, sample.photos, writer));
    return out.str();
}

TEST(CatalogueXml, WebFormMatchesItsGoldenFile)
{
    const SamplePhotos sample;
    EXPECT_EQ(WebForm(SampleJob(), sample), test::ReadFileText(Golden("web_form.xml")));
}

TEST(CatalogueXml, ExportFormMatchesItsGoldenFile)
{
    const SamplePhotos sample;
    EXPECT_EQ(ExportForm(sample), test::ReadFileText(Golden("export_form.xml")));
}

TEST(CatalogueXml, EveryLineEndsInCrLf)
{
    const SamplePhotos sample;
    const std::string text = WebForm(SampleJob(), sample);
    // The check at > 0 guards the at - 1 index, and ASSERT stops the scan at an LF in the first
    // position.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        SCOPED_TRACE(at);
        ASSERT_GT(at, 0u);
        EXPECT_EQ(text[at - 1], '\r');
    }
}

// CR LF becomes LF, while a lone CR or LF stays as it is. "]]>" is split across two sections so
// that no section holds the terminator. Code point 8364, as a three-byte UTF-8 sequence, leaves
// CDATA as a numeric reference, and CDATA then starts again, even if empty. The two-byte sequence
// stays raw. Control bytes \x01 and \x1F are dropped. The literal is split after \x1F so that b is
// not read as another hex digit.
TEST(CatalogueXml, WrapCDataKeepsAnyTextWellFormed)
{
    const struct
    {
        std::string_view text;
        std::string_view wrapped;
    } cases[] = {
        {"", "<![CDATA[]]>"},
        {"a\r\nb", "<![CDATA[a\nb]]>"},
        {"\r\n\r\n", "<![CDATA[\n\n]]>"},
        {"a\rb\nc", "<![CDATA[a\rb\nc]]>"},
        {"<b>&amp;</b>", "<![CDATA[<b>&amp;</b>]]>"},
        {"x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
        {"]]]>", "<![CDATA[]]]]]><![CDATA[>]]>"},
        {"5 \xE2\x82\xAC", "<![CDATA[5 ]]>&#8364;<![CDATA[]]>"},
        {"caf\xC3\xA9", "<![CDATA[caf\xC3\xA9]]>"},
        {"a\x01\x1F"
         "b",
         "<![CDATA[ab]]>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapCData(c.text), c.wrapped);
    }
}

// The writer turns the two-byte UTF-8 sequence into the single byte \xE9 and code point 8364 into
// a reference. It keeps the tab and drops \x02. The literal is split so that 5 is not read as a
// hex digit of \xAC.
TEST(CatalogueXml, EscapedTextAndIso88591Bytes)
{
    const struct
    {
        std::string_view text;
        std::string_view bytes; // as written
    } cases[] = {
        {"Plain name", "Plain name"},
        {"A&B <C> \"D\"", "A&amp;B &lt;C&gt; &quot;D&quot;"},
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xE2\x82\xAC"
         "5",
         "&#8364;5"},
        {"tab\there\x02", "tab\there"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream out;
        XmlWriter writer(out);
        writer << EscapeXmlText(c.text);
        EXPECT_EQ(out.str(), c.bytes);
    }
}

TEST(CatalogueXml, ParameterLinesReachTheFileAsTheTemplateHoldsThem)
{
    WebGenerationJob job;
    // The line already holds UTF-8 bytes and an entity; it must reach the file with neither
    // converted nor escaped, and only its LF turned into CR LF.
    job.parameterLines = {"   <Raw>\xC3\xA9&amp;</Raw>\n"};
    const SamplePhotos sample;
    const std::string text = WebForm(job, sample);
    EXPECT_NE(text.find("   <Raw>\xC3\xA9&amp;</Raw>\r\n"), std::string::npos);
}

// Markup in every place a user's text reaches.
struct HostileSample : SamplePhotos
{
    HostileSample()
    {
        columns.push_back(test::MakeColumn("A&B<\"C\"", 7, kSingleLineText, "%1"));
        // The file name carries markup, a CDATA terminator, a three-byte character and a control
        // byte.
        built.emplace_back(21, "R&D <1> \"q\" ]]> \xE2\x82\xAC\x01.jpg");
        built.back()
            .text(7, "x < y && \"z\" ]]> 5\xE2\x82\xAC \x07 done")
            .items(3, {"a]]>b", "<i>\xE2\x82\xAC</i>"})
            .pairs(2, {{"&lt;", "]]>"}});
        photos.push_back(built.back().photo.get());
    }
};

WebGenerationJob HostileJob()
{
    WebGenerationJob job = SampleJob();
    job.primaryTitle = "Tom & Jerry <3 ]]> \xE2\x82\xAC\x1B";
    job.fileNamePrefix = "a&b<";
    // Column 7, whose name is full of markup, is used both as an info column and as an index
    // column, so its name reaches Column attributes and IndexColumn elements.
    job.infoColumns = {7, 1};
    job.indexColumns = {7};
    return job;
}

// The values Python's own parser reads back, one line each.
constexpr std::string_view kRoundTrip = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for e in root.iter():
    if e.tag in ('PrimaryTitle', 'FilenamePrefix', 'Name', 'IndexColumn', 'DisplayValue', 'Field1',
                 'Field2'):
        sys.stdout.buffer.write((e.tag + '=' + (e.text or '') + '|').encode('utf-8'))
    if e.tag == 'Column':
        sys.stdout.buffer.write(('Column=' + e.get('Name') + '|').encode('utf-8'))
)";

TEST(CatalogueXml, HostileValuesStayWellFormedAndRoundTrip)
{
    const HostileSample sample;
    test::TempDir dir;
    const auto web = dir / "web.xml";
    const auto exported = dir / "export.xml";
    // Binary mode writes the CR LF bytes unchanged.
    std::ofstream(web, std::ios::binary) << WebForm(HostileJob(), sample);
    std::ofstream(exported, std::ios::binary) << ExportForm(sample);
    std::ofstream(dir / "roundtrip.py") << kRoundTrip;

    for (const auto &file : {web, exported}) {
        SCOPED_TRACE(file.filename().string());
        // xmllint with --noout exits 0 only when the file parses as well-formed XML.
        EXPECT_EQ(test::Shell("xmllint --noout " + test::Quote(file)), 0);
    }
    // Only the web form is read back by the script; the export form is checked by xmllint alone.
    const std::string values = test::ShellOutput(
        "/usr/bin/python3 " + test::Quote(dir / "roundtrip.py") + " " + test::Quote(web));
    // The control bytes \x1B, \x01 and \x07 are absent from the read values, so "\x07 done" reads
    // as two spaces before done. Each value ends in '|', and "Column=...|DisplayValue=" holds only
    // when the attribute and the value come next to each other in document order.
    for (const std::string_view expected : {
             "PrimaryTitle=Tom & Jerry <3 ]]> \xE2\x82\xAC|",
             "FilenamePrefix=a&b<|",
             "Name=A&B<\"C\"|",
             "IndexColumn=A&B<\"C\"|",
             "Column=A&B<\"C\"|DisplayValue=x < y && \"z\" ]]> 5\xE2\x82\xAC  done|",
             "DisplayValue=a]]>b|Field1=a]]>b|",
             "DisplayValue=<i>\xE2\x82\xAC</i>|",
             "Field1=&lt;|Field2=]]>|",
             "DisplayValue=R&D <1> \"q\" ]]> \xE2\x82\xAC.jpg|",
         }) {
        SCOPED_TRACE(expected);
        EXPECT_NE(values.find(expected), std::string::npos) << values;
    }
}

} // namespace
} // namespace vmk::publish
