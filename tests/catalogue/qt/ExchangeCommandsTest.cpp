// "Export Database..." and "Import Database..." offscreen: the save dialog, what each command
// copies, its progress title, status texts, questions and the views around an import.

#include "catalogue/qt/ExchangeCommands.h"

#include "TempDir.h"
#include "acquire/DuplicateName.h"
#include "catalogue/Catalogue.h"
#include "catalogue/exchange/ColumnMatch.h"
#include "catalogue/exchange/DatabaseExchange.h"
#include "catalogue/qt/ExportDatabaseDialog.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"
#include "store/BlockFile.h"

#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Tests the Export Database and Import Database commands and the export save dialog, all without
// showing any windows. SetUp creates open.vmk holding Archery, Balloons and Desert. Its hooks run
// the work with a SilentProgress and record each progress title, collect status texts, and send
// duplicate-name questions to a scripted question. NamesIn reopens a written file in its own
// catalogue and reads back the photo names in stored order. Stored builds a 4-byte header whose
// first byte is the data's length (kept to its low 8 bits) and whose other bytes are zero, then
// appends the data, so "Archery1" gives 8, 0, 0, 0 followed by its eight characters.
std::vector<std::uint8_t> Stored(std::string_view bytes)
{
    std::vector<std::uint8_t> memory(4, 0);
    memory[0] = static_cast<std::uint8_t>(bytes.size());
    memory.insert(memory.end(), bytes.begin(), bytes.end());
    return memory;
}

// Each test works on a freshly created catalogue in its own temporary directory; TearDown closes
// it before the directory goes away.
class ExchangeCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.createNew((dir / "open.vmk").string()));
        for (const char *name : {"Archery", "Balloons", "Desert"})
            AddPhoto(session.file(), name);
        // Stands in for the progress window: records the title, then runs the work at once on this
        // thread.
        hooks.runWithProgress = [this](const std::string &title,
                                       const std::function<void(Progress &)> &work) {
            titles.push_back(title);
            SilentProgress progress;
            work(progress);
        };
        hooks.statusText = [this](const std::string &text) {
            statuses.push_back(text);
        };
        hooks.question = &question;
    }
    void TearDown() override { session.close(); }

    // Adds a photo under the given name, stores distinct contents in slots 1, 3 and 4 (for example
    // "Desert3"), then writes the record.
    static void AddPhoto(BlockFile &file, const std::string &name)
    {
        DirectoryInfo *photo = file.VMK_AddRecord(name, false);
        ASSERT_NE(photo, nullptr);
        for (const int slot : {1, 3, 4})
            ASSERT_TRUE(file.VMK_PutFile(slot, Stored(name + std::to_string(slot)), *photo, 0));
        ASSERT_TRUE(file.VMK_WriteRecord(*photo));
    }

    // Uses its own prompt, settings and BlockFile, so reading a target back leaves the fixture's
    // session and prompt untouched.
    std::vector<std::string> NamesIn(const std::string &path)
    {
        ScriptedUserPrompt quiet;
        MemorySettingsStore none;
        BlockFile file(quiet);
        // SettingsMirror::Off and ValueLists::Skip keep the read-back from touching the settings
        // store or loading value lists.
        Catalogue catalogue(file, none, SettingsMirror::Off);
        EXPECT_TRUE(catalogue.open(path, ValueLists::Skip)) << catalogue.lastError();
        std::vector<std::string> names;
        for (const auto &photo : file.photos())
            names.push_back(photo->name);
        return names;
    }

    // A new ExchangeCommands on each call, with no parent, sharing the fixture's session, prompt
    // and hooks.
    ExchangeCommands Commands() { return ExchangeCommands(nullptr, session, prompt, hooks); }

    test::TempDir dir;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    CatalogueSession session{prompt, settings};
    ScriptedDuplicateQuestion question;
    ExchangeCommandHooks hooks;
    std::vector<std::string> titles;
    std::vector<std::string> statuses;
};

TEST(ExportDatabaseDialogTest, HasTheTitleFilterAndFiveBoxesAndLeavesOverwriteToTheExport)
{
    ExportDatabaseDialog dialog(nullptr, QString());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter Name for the VMK Export Database"));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("VMK V4 Databases (*.vmk)")});
    // The dialog does not ask before overwriting; the export asks its own ExistingTargetQuestion,
    // as the next export test shows.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    const char *texts[] = {"Full Screen Photo",
                           "Modified original photo or the original photo if not modified",
                           "Original Photo (may not reflect modifications depending on options)",
                           "Sound File", "Export Print Layouts"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(texts[i]);
        ASSERT_NE(dialog.checkBox(i), nullptr);
        EXPECT_EQ(dialog.checkBox(i)->text(), QString::fromUtf8(texts[i]));
        EXPECT_TRUE(dialog.checkBox(i)->isVisibleTo(&dialog));
    }
    // With the defaults, wanted() is 7 and layouts is off. Unchecking boxes 0 and 3 lowers
    // wanted() to 6 and clears sound, and checking box 4 sets layouts.
    EXPECT_EQ(dialog.choices().wanted(), 7);
    EXPECT_FALSE(dialog.choices().layouts);
    dialog.checkBox(0)->setChecked(false);
    dialog.checkBox(3)->setChecked(false);
    dialog.checkBox(4)->setChecked(true);
    const CopyChoices chosen = dialog.choices();
    EXPECT_EQ(chosen.wanted(), 6);
    EXPECT_FALSE(chosen.sound);
    EXPECT_TRUE(chosen.layouts);
}

TEST_F(ExchangeCommandsTest, ExportCopiesTheShownPhotosInTheirOrderInsideTheProgressWindow)
{
    const std::string target = (dir / "export.vmk").string();
    hooks.chooseExport = [&] {
        // Empty copy choices in the export choice.
        return std::optional<ExportChoice>(ExportChoice{target, {}});
    };
    // Only these two photos are shown, in this order, so the export copies Desert before Archery
    // and leaves Balloons out.
    hooks.shownPhotos = [this] {
        return std::vector<DirectoryInfo *>{session.file().VMK_FindRecord("Desert", false),
                                            session.file().VMK_FindRecord("Archery", false)};
    };
    Commands().exportDatabase();
    EXPECT_EQ(titles, (std::vector<std::string>{"Export"}));
    EXPECT_EQ(statuses, (std::vector<std::string>{"Export Database in progress", ""}));
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"Desert", "Archery"}));
    // The target's directory is recorded as the session's last directory.
    EXPECT_EQ(session.lastDirectory(), dir.path().string());

    // Again into the same file: the export's own question; Cancel changes nothing.
    prompt.queue(PromptAnswer::Cancel);
    Commands().exportDatabase();
    ASSERT_EQ(prompt.shown().size(), 1u);
    // The second export finds the file already there and asks; after Cancel the file still holds
    // the first export.
    EXPECT_EQ(prompt.shown()[0].text, ExistingTargetQuestion());
    EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"Desert", "Archery"}));
}

TEST_F(ExchangeCommandsTest, ExportRunsInTheProgressWindowItself)
{
    // With no progress hook, the commands must run the work in a progress window of their own.
    hooks.runWithProgress = nullptr;
    const std::string target = (dir / "windowed.vmk").string();
    // exportTo skips the dialog; with no shown-photos hook it copies every photo in catalogue
    // order.
    Commands().exportTo({target, {}});
    EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"Archery", "Balloons", "Desert"}));
}

TEST_F(ExchangeCommandsTest, ImportLetsTheViewsGoAndShowsThemAnewWithTheNewColumn)
{
    const std::string other = (dir / "other.vmk").string();
    {
        ScriptedUserPrompt quiet;
        MemorySettingsStore none;
        BlockFile file(quiet);
        Catalogue catalogue(file, none, SettingsMirror::Off);
        ASSERT_TRUE(catalogue.create(other));
        // Copies the last column to get a valid definition, then gives the copy a new name and
        // identifier 40, so the import meets a column this catalogue lacks.
        ColumnDefinition mood = catalogue.columns().back();
        mood.name = "Mood";
        mood.identifier = 40;
        catalogue.columns().push_back(mood);
        ASSERT_TRUE(catalogue.VMK_WriteHeader()) << catalogue.lastError();
        AddPhoto(file, "Desert");
        AddPhoto(file, "Garden");
        catalogue.close();
    }
    std::vector<std::string> views;
    // Each view hook records how many columns the open catalogue has at that moment.
    hooks.releaseViews = [&] {
        views.push_back("release with " + std::to_string(session.catalogue().columns().size()));
    };
    hooks.showViews = [&] {
        views.push_back("show with " + std::to_string(session.catalogue().columns().size()));
    };
    hooks.chooseImport = [&] {
        return std::optional<std::string>(other);
    };
    // Desert exists in both catalogues; this answer adds the incoming one under a new name instead
    // of replacing the existing one.
    question.queue(kDuplicateAdd);
    prompt.queue(PromptAnswer::Yes); // the new column
    Commands().importDatabase();
    EXPECT_EQ(titles, (std::vector<std::string>{"Import"}));
    // Views are released while the catalogue has 5 columns and shown again with 6, so the Mood
    // column is added between the two calls.
    EXPECT_EQ(views, (std::vector<std::string>{"release with 5", "show with 6"}));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, NewColumnQuestion("Mood", other));
    EXPECT_EQ(question.asked().size(), 1u);
    // The added duplicate becomes "Desert(1)" and Garden is new, so 3 + 2 = 5 photos.
    EXPECT_NE(session.file().VMK_FindRecord("Desert(1)", false), nullptr);
    EXPECT_NE(session.file().VMK_FindRecord("Garden", false), nullptr);
    EXPECT_EQ(session.file().photos().size(), 5u);
}

TEST_F(ExchangeCommandsTest, ImportIntoAReadOnlyCatalogueIsRefusedBeforeTheDialog)
{
    const std::string path = session.path();
    session.close();
    // Owner-read only, so the reopened session can only open the file read-only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    ScriptedUserPrompt opening;
    CatalogueSession readOnly{opening, settings};
    ASSERT_TRUE(readOnly.openByName(path));
    ASSERT_TRUE(readOnly.readOnly());
    bool asked = false;
    hooks.chooseImport = [&] {
        asked = true;
        return std::optional<std::string>();
    };
    // The read-only check must come before chooseImport, so the file dialog is never reached.
    ExchangeCommands(nullptr, readOnly, prompt, hooks).importDatabase();
    EXPECT_FALSE(asked);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Database is read only, Import is not possible");
    readOnly.close();
}

} // namespace
} // namespace vmk
