/*
 * Runs the tool's xml command against the fixture catalogue, checks the written file with xmllint,
 * and searches it for each photo name's CDATA section to confirm which photos were written and in
 * what order.
 */
#include "PublishToolFixture.h"
#include "TestFiles.h"

namespace vmk::test {
namespace {

using XmlTool = PublishToolFixture;

// Photos named on the command line come out in the order given; without names, every photo comes
// out in stored order. "--web" adds a Parameters block.
TEST_F(XmlTool, WritesTheNamedPhotosOrAllInStoredOrder)
{
    const struct
    {
        std::vector<std::string> extra;
        std::vector<std::string> names; // in the order they must appear
        bool web;
    } cases[] = {
        {{}, {"beach", "tower", "cafe"}, false},
        {{"cafe", "beach"}, {"cafe", "beach"}, false},
        {{"--web"}, {"beach", "tower", "cafe"}, true},
    };
    for (const auto &c : cases) {
        const auto out = m_dir / "out.xml";
        std::vector<std::string> args{"xml", m_catalogue, out.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(args.size());
        const ToolResult result = RunVmkTool(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Shell("xmllint --noout " + Quote(out)), 0);
        const std::string text = ReadFileText(out);
        EXPECT_EQ(text.find("<Parameters>") != std::string::npos, c.web);
        std::size_t at = 0;
        for (const std::string &name : c.names) {
            const std::size_t found = text.find("<![CDATA[" + name + "]]>", at);
            ASSERT_NE(found, std::string::npos) << name;
            // Each later name is searched only from where the previous one was found, so a wrong
            // order fails the ASSERT.
            at = found;
        }
        // Beach's notes appear raw inside CDATA exactly when beach is among the written photos.
        EXPECT_EQ(text.find("<![CDATA[Sand & <sea>]]>") != std::string::npos,
                  std::find(c.names.begin(), c.names.end(), "beach") != c.names.end());
    }
}

TEST_F(XmlTool, AMissingPhotoOrFolderFails)
{
    // An unknown photo name fails, and so does an output path whose folder does not exist.
    EXPECT_EQ(RunVmkTool({"xml", m_catalogue, (m_dir / "o.xml").string(), "nobody"}).exitCode, 1);
    EXPECT_EQ(RunVmkTool({"xml", m_catalogue, (m_dir / "no" / "o.xml").string()}).exitCode, 1);
}

} // namespace
} // namespace vmk::test
