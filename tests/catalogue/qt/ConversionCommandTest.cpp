// The conversion command and the offer made when an old catalogue is opened, offscreen, on the
// shared Jet fixture.

#include "catalogue/qt/ConversionCommand.h"

#include "TempDir.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"
#include "store/BlockFile.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Tests the command that converts an old catalogue into a new one, and the offer CatalogueSession
// makes when openByName meets an old-format file, all without showing any windows. Each test calls
// InstallConversionCommand with a recording host, the session, in-memory settings, a scripted
// prompt and hooks. In those hooks, chooseOld always returns the fixture, and chooseNew records
// the dialog title and returns a file in a temporary directory. The whole suite is skipped when
// the fixture directory lacks the old catalogue.
const fs::path kCatalogueFixture = fs::path(VMK_JET_FIXTURES) / "v3-catalogue.pdb";

// Command host that keeps every installed handler by command id so a test can call it directly,
// and keeps every status text in order.
class RecordingHost final : public CommandHost
{
public:
    void setHandler(int id, std::function<void()> handler) override
    {
        handlers[id] = std::move(handler);
    }
    void refreshCommandStates() override { }
    void showStatusText(const std::string &text) override { statusTexts.push_back(text); }
    // Or-ing keeps the flag true once any long operation has started, even after a later call with
    // false ends it, so the test can see that one ran.
    void setLongOperationRunning(bool running) override { longOperation |= running; }

    std::map<int, std::function<void()>> handlers;
    std::vector<std::string> statusTexts;
    bool longOperation = false;
};

class ConversionCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kCatalogueFixture))
            GTEST_SKIP() << "no Jet fixtures";
        hooks.chooseOld = [] {
            return std::optional<std::string>(kCatalogueFixture.string());
        };
        // Captures this so that each title passed to the save dialog is recorded; every call
        // answers with the same newPath.
        hooks.chooseNew = [this](const std::string &title) {
            titles.push_back(title);
            return std::optional<std::string>(newPath);
        };
    }

    test::TempDir dir;
    // Members are built in declaration order, so dir exists before newPath is derived from it.
    std::string newPath = (dir / "converted.vmk").string();
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    RecordingHost host;
    ConversionHooks hooks;
    std::vector<std::string> titles;
};

TEST_F(ConversionCommandTest, TheCommandConvertsAndSaysSo)
{
    CatalogueSession session(prompt, settings);
    InstallConversionCommand(host, nullptr, session, settings, prompt, hooks);
    ASSERT_TRUE(host.handlers.contains(cmd::kConvertV3));
    // Runs the handler as the menu would, with no window behind it.
    host.handlers[cmd::kConvertV3]();
    EXPECT_EQ(titles, (std::vector<std::string>{"Select new Converted Database Name"}));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Database converted successfully.");
    EXPECT_TRUE(fs::exists(newPath));
    EXPECT_TRUE(host.longOperation);
    // At least two texts: the first names the first photo copied, and the last is empty.
    ASSERT_GE(host.statusTexts.size(), 2u);
    EXPECT_EQ(host.statusTexts.front(), "Adding Beach walk to database");
    EXPECT_EQ(host.statusTexts.back(), "");
}

TEST_F(ConversionCommandTest, OpeningAnOldCatalogueOffersTheConversionAndOpensTheResult)
{
    const fs::path old = dir / "Old Photos.pdb";
    // Works on a copy so the conversion never touches the shared fixture; the copy is made
    // writable because the fixture itself is read-only.
    fs::copy_file(kCatalogueFixture, old);
    fs::permissions(old,
                    fs::perms::owner_read | fs::perms::owner_write); // the fixture is read-only
    CatalogueSession session(prompt, settings);
    InstallConversionCommand(host, nullptr, session, settings, prompt, hooks);
    // This Yes answers the conversion offer that openByName shows on finding the old format.
    prompt.queue(PromptAnswer::Yes);
    ASSERT_TRUE(session.openByName(old.string()));

    EXPECT_EQ(titles, (std::vector<std::string>{"Select name for new converted database"}));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(prompt.shown()[0].text.starts_with("Database is not a Version 4 format database."));
    // After accepting, the session holds the converted file at newPath, not the old file it was
    // asked to open.
    EXPECT_EQ(session.path(), newPath);
    EXPECT_EQ(session.file().photos().size(), 5u);
    session.close();
}

TEST_F(ConversionCommandTest, AFailedConversionLeavesNothingOpenAndNoFile)
{
    const fs::path old = dir / "Foreign.pdb";
    // The fixture fails the conversion, so the prompt shows the offer first and then the error.
    fs::copy_file(fs::path(VMK_JET_FIXTURES) / "not-a-catalogue.pdb", old);
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write);
    CatalogueSession session(prompt, settings);
    InstallConversionCommand(host, nullptr, session, settings, prompt, hooks);
    prompt.queue(PromptAnswer::Yes);
    EXPECT_FALSE(session.openByName(old.string()));
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_TRUE(prompt.shown()[1].text.starts_with("Unable to convert database\n"));
    // A failed conversion must leave no partly written file at the chosen path.
    EXPECT_FALSE(fs::exists(newPath));
    EXPECT_FALSE(session.isOpen());
}

} // namespace
} // namespace vmk
