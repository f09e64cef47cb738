/*
 * Exercises publishing a catalogue to a CD folder. It covers the autorun text and its name check,
 * the choice check, and CreateCdFolder run against the fixture catalogue with scripted prompts.
 * The CdFolder fixture puts a fake viewer and help file in a data folder and opens the fixture
 * catalogue. It hands every photo to a CdJob, then inspects the sorted folder listing and the last
 * prompt text. Later tests also run the command-line tool to verify the copied database and to
 * build an ISO image and extract it again.
 */
#include "publish/CdRom.h"

#include "PublishToolFixture.h"
#include "TestFiles.h"
#include "acquire/DuplicateName.h"
#include "catalogue/Catalogue.h"
#include "catalogue/exchange/DatabaseExchange.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <fstream>

namespace vmk::test {
namespace {

using publish::CdChoices;

// Both expected texts use CRLF line ends. Automatic start (true) ends the open line with /s and
// the other mode with a bare slash. The database name is quoted so that a space, as in My photos,
// stays one argument.
TEST(AutorunText, BothModes)
{
    EXPECT_EQ(publish::AutorunText("Photos.vmk", true),
              "[autorun]\r\nopen=\"VMK Viewer.exe\" \"Photos.vmk\" /s\r\nicon=\"VMK "
              "Viewer.exe\"\r\n");
    EXPECT_EQ(publish::AutorunText("My photos.vmk", false),
              "[autorun]\r\nopen=\"VMK Viewer.exe\" \"My photos.vmk\" /\r\nicon=\"VMK "
              "Viewer.exe\"\r\n");
}

TEST(AutorunText, NamesThatWouldBreakTheLineAreRefused)
{
    // Quotes and control characters such as CR, LF, tab and bell are expected to be refused, while
    // accented letters pass. An empty string from CheckAutorunName counts as accepted.
    const struct
    {
        std::string_view name;
        bool accepted;
    } cases[] = {{"Photos.vmk", true},        {"Été 2004.vmk", true}, {"say \"hi\".vmk", false},
                 {"two\r\nlines.vmk", false}, {"tab\t.vmk", false},   {"bell\a.vmk", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(publish::CheckAutorunName(c.name).empty(), c.accepted);
    }
}

// With all three copy renditions off the check returns exactly this message. Turning only original
// back on makes it return the empty string, the accepted value.
TEST(CdChoices, OnePhotoRenditionAtLeast)
{
    CdChoices choices;
    choices.copy.fullScreen = choices.copy.highRes = choices.copy.original = false;
    EXPECT_EQ(publish::CheckCdChoices(choices),
              "At least one of full screen, modified original or original photos must be "
              "selected");
    choices.copy.original = true;
    EXPECT_EQ(publish::CheckCdChoices(choices), "");
}

class CdFolder : public PublishToolFixture
{
protected:
    // The fake viewer and help files hold short known contents, so the copies can be compared with
    // them later.
    void SetUp() override
    {
        PublishToolFixture::SetUp();
        std::filesystem::create_directories(m_data);
        std::filesystem::create_directories(m_cd);
        std::ofstream(m_data / "VMK Viewer.exe", std::ios::binary) << "viewer";
        std::ofstream(m_data / "VMK V4.6.hlp", std::ios::binary) << "help";
    }

    // Each call opens the catalogue with its own BlockFile, so a second run in one test starts
    // from a fresh handle. Every photo in the file is passed as the selection.
    publish::CdOutcome run(const CdChoices &choices)
    {
        BlockFile file(m_prompt);
        Catalogue catalogue(file, m_settings, SettingsMirror::Off);
        EXPECT_TRUE(catalogue.open(m_catalogue)) << catalogue.lastError();
        publish::CdJob job;
        job.folder = m_cd;
        job.dataFolder = m_data;
        job.databaseFileName = "photos.vmk";
        job.choices = choices;
        // The job keeps raw pointers into photos owned by file, so it must not be used after file
        // goes out of scope at the end of this call.
        for (const auto &photo : file.photos())
            job.photos.push_back(photo.get());
        SilentProgress progress;
        ScriptedDuplicateQuestion question;
        const publish::CdOutcome outcome =
            publish::CreateCdFolder(catalogue, job, progress, m_prompt, question);
        catalogue.close();
        return outcome;
    }

    // Names are sorted so comparisons do not depend on directory iteration order.
    // directory_iterator does not recurse, so a subfolder shows up only by its own name.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(m_cd))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // Returns an empty string when nothing was shown, so tests can compare without checking the
    // size first.
    std::string lastMessage() const
    {
        return m_prompt.shown().empty() ? std::string() : m_prompt.shown().back().text;
    }

    // These default initialisers run after the PublishToolFixture base is built, which is why they
    // can use its m_dir.
    std::filesystem::path m_data = m_dir / "share";
    std::filesystem::path m_cd = m_dir / "cd";
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
};

// Default CdChoices mean automatic start. The folder gets AUTORUN.INF, the viewer, the help file
// and the database, and the final message adds the instruction to copy the folder to the disc's
// root. The copied database is then checked with the tool's verify and list commands, and list
// must still find the three fixture photos.
TEST_F(CdFolder, AutomaticStartWritesAutorunAndTheCopyInstruction)
{
    EXPECT_TRUE(run(CdChoices{}).completed);
    EXPECT_EQ(
        files(),
        (std::vector<std::string>{"AUTORUN.INF", "VMK V4.6.hlp", "VMK Viewer.exe", "photos.vmk"}));
    EXPECT_EQ(ReadFileText(m_cd / "AUTORUN.INF"), publish::AutorunText("photos.vmk", true));
    EXPECT_EQ(ReadFileText(m_cd / "VMK Viewer.exe"), "viewer");
    EXPECT_EQ(lastMessage(),
              "The database and necessary files have been copied to " + m_cd.string()
                  + ".\n\nFor the AUTORUN.INF feature to work you will need to "
                    "copy the contents of "
                  + m_cd.string() + " to the root directory of your CD-ROM.");
    const ToolResult verify = RunVmkTool({"verify", (m_cd / "photos.vmk").string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    const ToolResult list = RunVmkTool({"list", (m_cd / "photos.vmk").string()});
    for (const char *name : {"beach", "tower", "cafe"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name;
}

// Without automatic start no AUTORUN.INF is written, and the message stops after the blank line
// with no copy instruction.
TEST_F(CdFolder, ManualStartWritesNoAutorun)
{
    CdChoices choices;
    choices.automaticStart = false;
    EXPECT_TRUE(run(choices).completed);
    EXPECT_FALSE(std::filesystem::exists(m_cd / "AUTORUN.INF"));
    EXPECT_EQ(lastMessage(),
              "The database and necessary files have been copied to " + m_cd.string() + ".\n\n");
}

// With the viewer removed the run still completes. Neither the viewer nor an autorun file is
// copied, and the message names the missing file and the folder it was looked for in.
TEST_F(CdFolder, AMissingViewerIsNamedAndLeavesNoAutorun)
{
    std::filesystem::remove(m_data / "VMK Viewer.exe");
    EXPECT_TRUE(run(CdChoices{}).completed);
    EXPECT_EQ(files(), (std::vector<std::string>{"VMK V4.6.hlp", "photos.vmk"}));
    const std::string message = lastMessage();
    EXPECT_NE(message.find("VMK Viewer.exe was not found in " + m_data.string()), std::string::npos)
        << message;
    EXPECT_NE(message.find("no AUTORUN.INF was written"), std::string::npos) << message;
}

// The second run finds the database left by the first. Cancelling the existing-target question
// makes that run report not completed, and the question is the last prompt shown.
TEST_F(CdFolder, AnExistingDatabaseAsks)
{
    ASSERT_TRUE(run(CdChoices{}).completed);
    m_prompt.queue(PromptAnswer::Cancel);
    EXPECT_FALSE(run(CdChoices{}).completed);
    const auto &shown = m_prompt.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, ExistingTargetQuestion());
}

// The job is built by hand so that the database name can hold a quote. With automatic start on by
// default, that name is refused before anything is copied: the folder stays empty and exactly one
// prompt is shown.
TEST_F(CdFolder, AQuoteInTheNameStopsAnAutomaticStart)
{
    BlockFile file(m_prompt);
    Catalogue catalogue(file, m_settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(m_catalogue));
    publish::CdJob job;
    job.folder = m_cd;
    job.dataFolder = m_data;
    job.databaseFileName = "say \"hi\".vmk";
    SilentProgress progress;
    ScriptedDuplicateQuestion question;
    EXPECT_FALSE(publish::CreateCdFolder(catalogue, job, progress, m_prompt, question).completed);
    EXPECT_EQ(files(), std::vector<std::string>{});
    EXPECT_EQ(m_prompt.shown().size(), 1u);
}

// The test is skipped unless xorriso or genisoimage is on the path. A long catalogue name with
// spaces and a comma checks that the image keeps long file names. The extracted tree must match
// the folder under diff -r, and the database bytes must be equal.
TEST_F(CdFolder, TheIsoImageHoldsTheFolderWithItsLongNames)
{
    if (Shell("command -v xorriso") != 0 && Shell("command -v genisoimage") != 0)
        GTEST_SKIP() << "xorriso or genisoimage is needed";
    const auto catalogue = m_dir / "Summer holiday photos from the seaside, 2004.vmk";
    std::filesystem::copy_file(m_catalogue, catalogue);
    const auto image = m_dir / "disc.iso";
    const ToolResult result =
        RunVmkTool({"cd", catalogue.string(), m_cd.string(), "--iso", image.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The tool prints the folder and then the image path, each on its own line.
    EXPECT_EQ(result.out, m_cd.string() + "\n" + image.string() + "\n");
    ASSERT_TRUE(std::filesystem::exists(m_cd / catalogue.filename()));

    const auto extracted = m_dir / "extracted";
    ASSERT_EQ(Shell("osirrox -indev " + Quote(image) + " -extract / " + Quote(extracted)), 0);
    Shell("chmod -R u+w " + Quote(extracted));
    EXPECT_EQ(ShellOutput("diff -r " + Quote(m_cd) + " " + Quote(extracted) + " 2>&1"), "");
    EXPECT_EQ(ReadFileBytes(extracted / catalogue.filename()),
              ReadFileBytes(m_cd / catalogue.filename()));
}

// Each case must be refused before anything is written. No rendition selected gives exit code 1,
// --manual together with --normal-screen gives 2, and an ISO image placed inside the CD folder
// gives 1. The trace shows the last argument to tell the cases apart, and the folder must still be
// empty after all three.
TEST_F(CdFolder, TheToolRefusesWhatCannotRun)
{
    const auto image = (m_cd / "inside.iso").string();
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"cd", m_catalogue, m_cd.string(), "--no-fullscreen", "--no-modified", "--no-original"},
         1},
        {{"cd", m_catalogue, m_cd.string(), "--manual", "--normal-screen"}, 2},
        {{"cd", m_catalogue, m_cd.string(), "--iso", image}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(RunVmkTool(c.args).exitCode, c.exitCode);
    }
    EXPECT_EQ(files(), std::vector<std::string>{});
}

} // namespace
} // namespace vmk::test
