// The import command after its file dialog: one file or many, the defaults step, the progress
// window hook and the messages.

#include "acquire/qt/ImportCommand.h"

#include "TempDir.h"
#include "catalogue/PhotoValues.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk {
namespace {

class ImportCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Hooks record the name of each photo added and the title of each progress window. The
        // work runs at once with a SilentProgress.
        ASSERT_TRUE(session.createNew((dir / "photos.vmk").string()));
        hooks.photoAdded = [this](DirectoryInfo &photo) {
            added.push_back(photo.name);
        };
        hooks.runWithProgress = [this](const std::string &title,
                                       const std::function<bool(Progress &)> &work) {
            progressTitles.push_back(title);
            SilentProgress progress;
            return work(progress);
        };
    }
    void TearDown() override { session.close(); }

    // A 64 by 48 JPEG at quality 90 with every byte set to 120.
    std::filesystem::path Picture(const std::string &name)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(64, 48), codec::kOk);
        std::fill(image.Pixels(), image.Pixels() + image.PixelBytes(), std::uint8_t{120});
        EXPECT_EQ(image.SaveFile(dir / name, ImageFormat::Jpeg, 90), codec::kOk);
        return dir / name;
    }

    void Run(const std::vector<std::filesystem::path> &files)
    {
        // A new command with no parent window each time, built with the hooks as they are at that
        // moment.
        ImportCommand(nullptr, session, prompt, hooks).importFiles(files);
    }

    test::TempDir dir;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    CatalogueSession session{prompt, settings};
    ImportCommandHooks hooks;
    std::vector<std::string> added;
    std::vector<std::string> progressTitles;
};

TEST_F(ImportCommandTest, OneFileThatIsNoPictureAddsNothingAndSaysSo)
{
    // The extension is .jpg but the content is text, so the file is refused on its content.
    std::ofstream(dir / "notes.jpg") << "plain text";
    Run({dir / "notes.jpg"});
    ASSERT_EQ(prompt.shown().size(), 1u);
    // The reason follows on a second line, in the JPEG library's words.
    EXPECT_EQ(prompt.shown()[0].text,
              "Selected file is not a valid photo file\nNot a JPEG file: starts with 0x70 0x6c");
    EXPECT_TRUE(session.file().photos().empty());
    EXPECT_TRUE(progressTitles.empty());
}

TEST_F(ImportCommandTest, OneFileTakesTheWholeNameFromTheDefaultsStep)
{
    ImportDefaults asked;
    hooks.askDefaults = [&](ImportDefaults &defaults) {
        // The proposed defaults are copied before the hook changes the name.
        asked = defaults;
        defaults.name = "Harbour at dawn";
        return true;
    };
    Run({Picture("IMG_0001.JPG")});
    EXPECT_TRUE(asked.singleFile);
    EXPECT_EQ(asked.name, "IMG_0001"); // proposed: the base name
    EXPECT_EQ(asked.title, "Import Files Step 2 of 2 - Photo defaults");
    EXPECT_EQ(added, (std::vector<std::string>{"Harbour at dawn"}));
    EXPECT_TRUE(progressTitles.empty()); // one file runs without the progress window
}

TEST_F(ImportCommandTest, ManyFilesRunInTheProgressWindowWithThePrefixAndDefaults)
{
    const ColumnDefinition *notes = session.catalogue().findColumn("Notes");
    ASSERT_NE(notes, nullptr);
    hooks.askDefaults = [&](ImportDefaults &defaults) {
        EXPECT_FALSE(defaults.singleFile);
        // With many files the name is a prefix before each base name, so "Trip " and "IMG_0001"
        // give "Trip IMG_0001". The Notes value is applied to every photo.
        defaults.name = "Trip ";
        defaults.values = {{notes->attributeName(), EncodeTextValue("sea")}};
        return true;
    };
    Run({Picture("IMG_0001.JPG"), Picture("IMG_0002.JPG")});
    EXPECT_EQ(progressTitles, (std::vector<std::string>{"Import Files"}));
    EXPECT_EQ(added, (std::vector<std::string>{"Trip IMG_0001", "Trip IMG_0002"}));
    EXPECT_EQ(FormatColumnValue(*session.file().VMK_FindRecord("Trip IMG_0002", false), *notes),
              "sea");
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ImportCommandTest, CancelInTheDefaultsStepImportsNothing)
{
    // Refusing the defaults step stops both the multi-file run and the single-file run before
    // anything is added or a progress window opens.
    hooks.askDefaults = [](ImportDefaults &) {
        return false;
    };
    Run({Picture("a.jpg"), Picture("b.jpg")});
    Run({Picture("c.jpg")});
    EXPECT_TRUE(session.file().photos().empty());
    EXPECT_TRUE(progressTitles.empty());
}

TEST_F(ImportCommandTest, WithoutADefaultsStepNamesAreTheBaseNames)
{
    // With no defaults hook, each photo takes its file's base name: x, y and z.
    Run({Picture("x.jpg"), Picture("y.jpg")});
    Run({Picture("z.jpg")});
    EXPECT_EQ(added, (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(ImportCommandTest, StoppedRunEndsWithTheErrorMessage)
{
    // A read-only catalogue refuses the first record: the run stops and says why.
    session.close();
    const std::filesystem::path path = dir / "photos.vmk";
    // Only the owner may read the catalogue file, so it reopens read-only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    ASSERT_TRUE(session.openChosen(path.string()));
    ASSERT_TRUE(session.readOnly());
    prompt.queue(PromptAnswer::Ok);
    Run({Picture("a.jpg"), Picture("b.jpg")});
    EXPECT_TRUE(added.empty());
    ASSERT_FALSE(prompt.shown().empty());
    // The run's closing message comes last. The message before it is the failure of the single
    // photo, and both carry the same write error.
    EXPECT_EQ(prompt.shown().back().text,
              "Error in adding photos to database.\nError Message=Write error\nThe database is "
              "open read-only.");
    EXPECT_EQ(prompt.shown()[prompt.shown().size() - 2].text,
              "Unable to add photo.\nError message = Write error\nThe database is open "
              "read-only.");
}

} // namespace
} // namespace vmk
