/*
 * Runs publish::Run from start to finish. Each test writes a web template, its style sheets,
 * support files and a script into a template folder, opens the fixture catalogue, and runs the
 * template over every stored photo into an output folder. StepProgress records each progress text
 * and can begin cancelling at a chosen one. ScriptedUserPrompt collects the messages the run
 * shows. Together they let the tests check the phase order, which failures are reported while the
 * run goes on, which failures end it, and which files are left behind. The last test drives the
 * same generation through the command-line tool.
 */
#include "publish/WebRun.h"

#include "PublishToolFixture.h"
#include "TestFiles.h"
#include "catalogue/Catalogue.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "publish/SupportProgram.h"
#include "store/BlockFile.h"

#include <fstream>

namespace vmk::test {
namespace {

using publish::WebGenerationJob;

// Opening shared by the sheets written in SetUp; its html output with ISO-8859-1 encoding decides
// how the generated pages are written.
constexpr std::string_view kSheetHead =
    R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
    R"(<xsl:output method="html" encoding="ISO-8859-1"/>)";

// Cancel from the given report on.
class StepProgress final : public Progress
{
public:
    // An empty cancelAt never matches, because the check below requires a non-empty target, so the
    // run is never cancelled.
    explicit StepProgress(std::string cancelAt = {})
        : m_cancelAt(std::move(cancelAt))
    { }
    void report(const std::string &text) override
    {
        // Every text is kept in arrival order, so a test can compare the exact phase sequence.
        reports.push_back(text);
        // Only an exact match of the whole text sets the flag, and nothing clears it again, so
        // cancelled() stays true for every later check in the run.
        if (!m_cancelAt.empty() && text == m_cancelAt)
            m_cancel = true;
    }
    bool cancelled() override { return m_cancel; }
    std::vector<std::string> reports;

private:
    std::string m_cancelAt;
    bool m_cancel = false;
};

class WebRun : public PublishToolFixture
{
protected:
    // Writes three sheets. pages.xsl emits one New_Page per image, named from the FilenamePrefix
    // parameter plus "photo" and the DirectoryID. sub/index.xsl counts the images. broken.xsl has
    // the pattern "a[", which cannot compile, so the run has a compile failure to report.
    void SetUp() override
    {
        PublishToolFixture::SetUp();
        std::filesystem::create_directories(m_templates / "sub");
        std::filesystem::create_directories(m_output);
        write("pages.xsl", std::string(kSheetHead) + R"(<xsl:template match="/">
<xsl:for-each select="Document/Images/Image"><New_Page Name="{concat(/Document/Parameters/FilenamePrefix, 'photo', @DirectoryID, '.html')}"/>
<html><body><h1><xsl:value-of select="/Document/Parameters/Cols"/></h1>
<img src="{concat('full', @DirectoryID, '.jpg')}" alt="{Columns/Column[@Name='$Filename']/DisplayValue}"/>
<p><xsl:value-of select="Columns/Column[@Name='Notes']/DisplayValue"/></p></body></html>
</xsl:for-each></xsl:template></xsl:stylesheet>)");
        write("sub/index.xsl", std::string(kSheetHead) + R"(<xsl:template match="/">
<html><body><xsl:value-of select='count(//Image)'/> photos</body></html>
</xsl:template></xsl:stylesheet>)");
        write("broken.xsl",
              std::string(kSheetHead)
                  + R"(<xsl:template match="a[">x</xsl:template></xsl:stylesheet>)");
        write("next.gif", "GIF89a");
        write("style.css", "body {}");
        write("temp.txt", "scratch");
        write("run.sh", "#!/bin/sh\necho ran > executed.txt\n");
        // run.sh needs the owner execute bit so it can be started as a program in the support-file
        // test.
        std::filesystem::permissions(m_templates / "run.sh", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }

    void write(const std::string &name, std::string_view text)
    {
        // Binary mode writes the text byte for byte, with no newline translation.
        std::ofstream(m_templates / name, std::ios::binary) << text;
    }

    // Test.xml is the file job() names as templateFile, so rewriting it changes what the next run
    // parses.
    void writeTemplate(std::string_view statements) { write("Test.xml", std::string(statements)); }

    // Runs the template on every photo of the catalogue.
    bool run(WebGenerationJob &job, StepProgress &progress,
             publish::ProgramStarter *starter = nullptr)
    {
        BlockFile file(m_prompt);
        Catalogue catalogue(file, m_settings, SettingsMirror::Off);
        // EXPECT rather than ASSERT, because a failing ASSERT can only return from a void function
        // and this helper returns bool.
        EXPECT_TRUE(catalogue.open(m_catalogue)) << catalogue.lastError();
        std::vector<DirectoryInfo *> photos;
        for (const auto &photo : file.photos()) {
            photos.push_back(photo.get());
            // Serials are appended in stored order, and the tests build expected names like
            // p_photo<serial>.html from them; repeated calls keep appending.
            m_ids.push_back(photo->serial);
        }
        publish::CataloguePictures pictures(file, photos);
        const publish::WebRunSetup setup{
            catalogue.columns(), pictures, catalogue.options(), progress, m_prompt, starter, 2};
        const bool ok = publish::Run(job, setup);
        // The catalogue is closed before returning, so each run leaves it released for the next
        // one.
        catalogue.close();
        return ok;
    }

    // The prefix "p_" reaches every output name: Output="index.html" becomes p_index.html, and
    // pages.xsl turns photo serial 7 into p_photo7.html.
    WebGenerationJob job()
    {
        WebGenerationJob job;
        job.templateFolder = m_templates;
        job.templateFile = m_templates / "Test.xml";
        job.outputFolder = m_output;
        job.fileNamePrefix = "p_";
        return job;
    }

    // Only the text is returned; captions are dropped.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const PromptMessage &message : m_prompt.shown())
            texts.push_back(message.text);
        return texts;
    }

    // Both folders sit under the fixture's m_dir, so escaping output can be looked for one level
    // up.
    std::filesystem::path m_templates = m_dir / "HTML Templates";
    std::filesystem::path m_output = m_dir / "site";
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    std::vector<std::uint32_t> m_ids;
};

// Uses every statement kind, including three that fail: broken.xsl does not compile,
// "../escaped.html" points outside the output folder, and missing.gif does not exist. Delete="Yes"
// marks p_all.html and temp.txt for removal, and style.css is copied under the name site.css.
constexpr std::string_view kFullTemplate = R"(<VMKWebTemplate Name="Test">
<Parameter Name="Cols" Value="2"/>
<Stylesheet Name="pages.xsl" Output="all.html" PostProcess="Yes" Delete="Yes"/>
<Stylesheet Name="sub/index.xsl" Output="index.html"/>
<Stylesheet Name="broken.xsl" Output="broken.html"/>
<Stylesheet Name="pages.xsl" Output="../escaped.html"/>
<CopyFile Name="next.gif"/>
<CopyFile Name="style.css" Rename="Yes" NewName="site.css"/>
<CopyFile Name="missing.gif"/>
<CopyFile Name="temp.txt" Delete="Yes"/>
<ImageFiles Width="60" Height="45" Quality="70" Prefix="thumb"/>
<ImageFiles Width="200" Height="150" Quality="75" Prefix="full"/>
<StartPage Name="index.html"/>
</VMKWebTemplate>
)";

TEST_F(WebRun, EveryPhaseRunsInItsOrder)
{
    writeTemplate(kFullTemplate);
    WebGenerationJob web = job();
    StepProgress progress;
    ASSERT_TRUE(run(web, progress));
    EXPECT_EQ(web.startPage, "index.html");
    // The first four reports are the phases; the fifth is image generation for the first stored
    // photo, "beach".
    ASSERT_GE(progress.reports.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(progress.reports.begin(), progress.reports.begin() + 4),
              (std::vector<std::string>{"Parsing XML Template", "Creating Photo XML",
                                        "Processing Style Sheets", "Copying Files"}));
    EXPECT_EQ(progress.reports[4], "Generating image files for beach");

    // The failures are told and the run goes on.
    const std::vector<std::string> told = messages();
    // Exactly three messages are shown, in the order of the failing statements in the template,
    // and the run still returns true.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NE(told[0].find("Error occurred while compiling stylesheet"), std::string::npos);
    EXPECT_NE(told[1].find("../escaped.html"), std::string::npos);
    EXPECT_EQ(told[2], "Error copying missing.gif support file");

    ASSERT_EQ(m_ids.size(), 3u);
    for (const std::uint32_t id : m_ids) {
        SCOPED_TRACE(id);
        const std::string page =
            ReadFileText(m_output / ("p_photo" + std::to_string(id) + ".html"));
        // "2" comes from the template's Cols parameter, which the sheet reads from
        // Document/Parameters.
        EXPECT_NE(page.find("<h1>2</h1>"), std::string::npos) << page;
        EXPECT_EQ(Shell("xmllint --html --noout "
                        + Quote(m_output / ("p_photo" + std::to_string(id) + ".html"))),
                  0);
        CIDImage image;
        // The p_full and p_thumb images come from the two ImageFiles statements, with their
        // prefixes joined after "p_"; each width must not exceed the Width given.
        ASSERT_EQ(image.LoadFile(m_output / ("p_full" + std::to_string(id) + ".jpg")), codec::kOk);
        EXPECT_LE(image.Width(), 200);
        ASSERT_EQ(image.LoadFile(m_output / ("p_thumb" + std::to_string(id) + ".jpg")), codec::kOk);
        EXPECT_LE(image.Width(), 60);
    }
    // count(//Image) over the three catalogue photos gives "3 photos".
    EXPECT_NE(ReadFileText(m_output / "p_index.html").find("3 photos"), std::string::npos);
    // The first photo's notes "Sand & <sea>" must come out escaped in the html page.
    EXPECT_NE(ReadFileText(m_output / ("p_photo" + std::to_string(m_ids[0]) + ".html"))
                  .find("Sand &amp; &lt;sea&gt;"),
              std::string::npos);
    EXPECT_EQ(ReadFileText(m_output / "next.gif"), "GIF89a");
    EXPECT_EQ(ReadFileText(m_output / "site.css"), "body {}");
    // Delete removes p_all.html and temp.txt after use; the intermediate $VMKTemplate.xml is also
    // removed outside test mode; style.css exists only as site.css.
    for (const char *gone : {"p_all.html", "temp.txt", "$VMKTemplate.xml", "style.css"})
        EXPECT_FALSE(std::filesystem::exists(m_output / gone)) << gone;
    // The refused output name produces no file in the parent folder, with or without the prefix.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "escaped.html"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "p_escaped.html"));
}

TEST_F(WebRun, TestModeKeepsTheIntermediateFiles)
{
    // TestMode="Yes" overrides Delete and also keeps the intermediate photo XML.
    writeTemplate(R"(<VMKWebTemplate Name="Test" TestMode="Yes">
<Stylesheet Name="pages.xsl" Output="all.html" PostProcess="Yes" Delete="Yes"/>
<CopyFile Name="temp.txt" Delete="Yes"/>
</VMKWebTemplate>)");
    WebGenerationJob web = job();
    StepProgress progress;
    ASSERT_TRUE(run(web, progress));
    for (const char *kept : {"p_all.html", "temp.txt", "$VMKTemplate.xml"})
        EXPECT_TRUE(std::filesystem::exists(m_output / kept)) << kept;
    // The kept intermediate XML must be well-formed.
    EXPECT_EQ(Shell("xmllint --noout " + Quote(m_output / "$VMKTemplate.xml")), 0);
}

TEST_F(WebRun, ABadTemplateOrCancelEndsTheRun)
{
    const struct
    {
        std::string label;
        std::string_view statements; // empty: no template file
        std::string cancelAt;
        std::size_t messages; // Cancel shows none of its own
        std::string_view first; // how the first message starts
    } cases[] = {
        {"missing", {}, {}, 1, "The web template "},
        {"declaration",
         "<?xml version=\"1.0\"?><VMKWebTemplate Name=\"T\"></VMKWebTemplate>",
         {},
         1,
         "In "},
        {"ends after <", "<VMKWebTemplate Name=\"T\"><", {}, 0, {}},
        {"cancel first", kFullTemplate, "Parsing XML Template", 0, {}},
        {"cancel at the style sheets", kFullTemplate, "Processing Style Sheets", 0, {}},
        // After the three messages of the earlier phases.
        {"cancel at the images", kFullTemplate, "Generating image files for tower", 3,
         "xsltCompile"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The template is removed first, so the "missing" case really has no file.
        std::filesystem::remove(m_templates / "Test.xml");
        if (!c.statements.empty())
            writeTemplate(c.statements);
        // A fresh prompt makes the message counts apply to this case only.
        m_prompt = ScriptedUserPrompt();
        WebGenerationJob web = job();
        StepProgress progress(c.cancelAt);
        // Every case, including each cancel, makes Run return false.
        EXPECT_FALSE(run(web, progress));
        const std::vector<std::string> told = messages();
        ASSERT_EQ(told.size(), c.messages);
        if (!told.empty()) {
            EXPECT_TRUE(told[0].starts_with(c.first)) << told[0];
        }
    }
}

TEST_F(WebRun, APrefixThatNamesAFolderIsRefused)
{
    writeTemplate(kFullTemplate);
    WebGenerationJob web = job();
    // A prefix containing a path separator is refused before anything is written, so the output
    // folder stays empty.
    web.fileNamePrefix = "../";
    StepProgress progress;
    EXPECT_FALSE(run(web, progress));
    EXPECT_EQ(messages(),
              std::vector<std::string>{"The file name prefix \"../\" contains a path separator."});
    EXPECT_TRUE(std::filesystem::is_empty(m_output));
}

TEST_F(WebRun, ASupportFileRunsAsAProgramInTheOutputFolder)
{
    writeTemplate(R"(<VMKWebTemplate Name="Test">
<CopyFile Name="run.sh" Execute="Yes" Delete="Yes"/>
<CopyFile Name="next.gif" Execute="Yes"/>
</VMKWebTemplate>)");
    publish::SpawnedProgramStarter starter;
    WebGenerationJob web = job();
    StepProgress progress;
    // The script runs with the output folder as its working directory, because executed.txt
    // appears there; Delete then removes the copied script.
    EXPECT_TRUE(run(web, progress, &starter));
    EXPECT_EQ(ReadFileText(m_output / "executed.txt"), "ran\n");
    EXPECT_FALSE(std::filesystem::exists(m_output / "run.sh"));
    // next.gif is no program.
    EXPECT_EQ(messages(), std::vector<std::string>{"Error trying to create HTML Support Files"});
}

} // namespace
} // namespace vmk::test

namespace vmk::test {
namespace {

// The tool's web command takes the catalogue, the template name, the output folder, a templates
// folder, an option overriding the prefix to "q_", and a photo name. Naming "tower" limits the run
// to that photo, which gives "1 photos". Standard output prints the start page with the new
// prefix, and support-file errors go to standard error while the exit code stays 0.
TEST_F(WebRun, VmktoolRunsATemplateOnTheNamedPhotos)
{
    writeTemplate(kFullTemplate);
    const std::string out = (m_dir / "made").string();
    const ToolResult result =
        RunVmkTool({"web", m_catalogue, "Test", out, "--templates", m_templates.string(),
                    "--option", "HTML_OutputFilePrefix=q_", "tower"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "q_index.html\n");
    EXPECT_NE(result.err.find("Error copying missing.gif support file"), std::string::npos);
    EXPECT_NE(ReadFileText(m_dir / "made" / "q_index.html").find("1 photos"), std::string::npos);

    // Each of these exits with code 1: an unknown template "Gone", an unknown option "Colour", a
    // non-numeric HTML_RowsPerPage, and an unknown photo "nobody".
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
    } failures[] = {
        {{"web", m_catalogue, "Gone", out, "--templates", m_templates.string()}, 1},
        {{"web", m_catalogue, "Test", out, "--option", "Colour=red"}, 1},
        {{"web", m_catalogue, "Test", out, "--option", "HTML_RowsPerPage=many"}, 1},
        {{"web", m_catalogue, "Test", out, "--templates", m_templates.string(), "nobody"}, 1},
    };
    for (const auto &c : failures) {
        // The trace joins the template name with the last argument so a failing row can be told
        // apart.
        SCOPED_TRACE(c.args[2] + " " + c.args.back());
        EXPECT_EQ(RunVmkTool(c.args).exitCode, c.exitCode);
    }
}

} // namespace
} // namespace vmk::test
