/*
 * Tests the uninstaller's removal logic against FakeSystem, which keeps files as a set of paths
 * and logs each call as a text step, and ScriptedUserPrompt, which answers from queued answers and
 * records every message shown. The tests cover how arguments pick the phase, the order in which
 * RunUninstaller deletes files, removes folders and settings keys under the Windows plan, and
 * cancelling or handing over in phase one. They also cover a repeated second phase, a file that
 * cannot be deleted, an installation that cannot be found, the Linux plan's shape, and
 * InstallManifest rejecting paths outside the installation.
 */
#include "uninstall/Uninstaller.h"

#include "uninstall/InstallManifest.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace vmk::uninstall {
namespace {

// kNotFound is what deleteFile returns for a path not in files and the only number isAlreadyGone
// accepts; kAccessDenied is what the locked file returns in the failure test.
constexpr int kNotFound = 2;
constexpr int kAccessDenied = 5;

// Files and folders of a pretend installation; records every step in order.
class FakeSystem final : public RemovalSystem
{
public:
    std::set<std::filesystem::path> files;
    // locked is consulted before files, so a locked path fails whether or not it is listed.
    std::map<std::filesystem::path, int> locked; // file -> error number its deletion gives
    std::vector<std::string> steps;
    bool installFound = true;
    bool handsOver = false;

    // When installFound is false, every location fails with the same reason, which the uninstaller
    // is expected to show.
    std::optional<std::filesystem::path> folder(Location location, std::string &why) override
    {
        if (!installFound) {
            why = "no installation was found";
            return std::nullopt;
        }
        switch (location) {
        case Location::Install:
            return "/opt/vmk";
        case Location::StartMenuPrograms:
            return "/menu";
        case Location::System:
            return "/system";
        }
        // Reached only for a Location value that no case names.
        return std::nullopt;
    }
    int deleteFile(const std::filesystem::path &file) override
    {
        steps.push_back("delete " + file.string());
        if (const auto it = locked.find(file); it != locked.end())
            return it->second;
        // Deleting a path twice, or one never listed, gives kNotFound; this is how a second run
        // meets files already gone.
        return files.erase(file) == 1 ? 0 : kNotFound;
    }
    bool isAlreadyGone(int errorNumber) const override { return errorNumber == kNotFound; }
    void removeFolder(const std::filesystem::path &folder) override
    {
        steps.push_back("rmdir " + folder.string());
    }
    void removeSettingsKey(const SettingsKey &key) override
    {
        steps.push_back("key " + std::string(key.path));
    }
    void installationRemoved() override { steps.push_back("installation removed"); }
    // Returns handsOver, so a test decides whether phase one stops after handing over.
    bool startSecondPhaseElsewhere() override
    {
        steps.push_back("hand over");
        return handsOver;
    }

    // Counts steps by prefix, e.g. "key " counts the settings keys removed.
    std::size_t count(std::string_view prefix) const
    {
        std::size_t n = 0;
        for (const std::string &step : steps)
            n += step.starts_with(prefix) ? 1 : 0;
        return n;
    }
};

// The Windows plan, used by every test except the Linux one.
const RemovalPlan &Plan()
{
    return WindowsPlan();
}

std::vector<std::string> Texts(const ScriptedUserPrompt &prompt)
{
    std::vector<std::string> texts;
    for (const PromptMessage &message : prompt.shown())
        texts.push_back(message.text);
    return texts;
}

TEST(UninstallerTest, PhaseIsChosenByAWholeArgument)
{
    struct Case
    {
        std::vector<std::string> args;
        bool valid;
        bool secondPhase;
        bool assumeYes;
        bool showHelp = false;
    };
    // showHelp defaults to false for rows that leave it out. "1" selects the second phase only as
    // a whole argument, so "x1", "11", "/tmp/vmk1" and "--help=1" are refused.
    const Case cases[] = {
        {{}, true, false, false},
        {{"1"}, true, true, false},
        {{"--yes"}, true, false, true},
        {{"--yes", "1"}, true, true, true},
        {{"--help"}, true, false, false, true},
        {{"-h", "1"}, true, true, false, true},
        {{"x1"}, false, false, false},
        {{"11"}, false, false, false},
        {{"/tmp/vmk1"}, false, false, false},
        {{"--help=1"}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::string error;
        const auto options = ParseArguments(c.args, error);
        ASSERT_EQ(options.has_value(), c.valid) << ::testing::PrintToString(c.args);
        if (options) {
            EXPECT_EQ(options->secondPhase, c.secondPhase);
            EXPECT_EQ(options->assumeYes, c.assumeYes);
            EXPECT_EQ(options->showHelp, c.showHelp);
        } else {
            // Every refused line reports "unknown argument".
            EXPECT_NE(error.find("unknown argument"), std::string::npos);
        }
    }
}

TEST(UninstallerTest, ConfirmedRemovalDeletesEveryListInOrderThenTheKeys)
{
    FakeSystem system;
    system.files = {"/opt/vmk/Albumeer.exe", "/opt/vmk/HTML Templates/next.gif",
                    "/menu/VMK by Orrinwade/VMK V4.6.LNK"};
    ScriptedUserPrompt prompt;
    prompt.queue(PromptAnswer::Ok);

    // Empty options mean phase one: it asks first, then calls startSecondPhaseElsewhere, and since
    // handsOver is false goes on to remove everything itself.
    EXPECT_EQ(RunUninstaller({}, Plan(), system, prompt), Outcome::Removed);

    // Plan names that are not in files return kNotFound, yet the run still ends as Removed.
    EXPECT_TRUE(system.files.empty());
    EXPECT_EQ(
        Texts(prompt),
        (std::vector<std::string>{std::string(kConfirmText)
                                      + "\n\nThe programs installed in /opt/vmk will be deleted.",
                                  std::string(kRemovedText)}));
    EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompt.shown()[1].shownCaption(), "VMK");
    // 62 + 14 + 4 + 1 files, each asked for once, lists in order, each folder after its list.
    EXPECT_EQ(system.count("delete "), 81u);
    // Index trace: 0 is the hand-over. The first list's 62 deletes take 1 to 62 and its folder 63.
    // The next 14 take 64 to 77 and their folder 78. Four take 79 to 82 with their folder at 83.
    // One delete at 84 has no folder after it, then 85 marks the installation removed. The 13 keys
    // take 86 to 98.
    const std::vector<std::string> &steps = system.steps;
    EXPECT_EQ(steps[0], "hand over");
    EXPECT_EQ(steps[1], "delete /opt/vmk/HTML Templates/Modern 4 Column.jpg");
    EXPECT_EQ(steps[63], "rmdir /opt/vmk/HTML Templates");
    EXPECT_EQ(steps[64], "delete /opt/vmk/Albumeer.exe");
    EXPECT_EQ(steps[77], "delete /opt/vmk/UnInstall.exe");
    EXPECT_EQ(steps[78], "rmdir /opt/vmk");
    EXPECT_EQ(steps[79], "delete /menu/VMK by Orrinwade/VMK V4.6.LNK");
    EXPECT_EQ(steps[83], "rmdir /menu/VMK by Orrinwade");
    EXPECT_EQ(steps[84], "delete /system/VMK Screen Saver.scr");
    EXPECT_EQ(steps[85], "installation removed");
    EXPECT_EQ(steps[86], "key .vmk");
    EXPECT_EQ(steps.back(), "key Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VMK");
    EXPECT_EQ(system.count("key "), 13u);
}

TEST(UninstallerTest, CancelAndHandOverEndPhaseOne)
{
    FakeSystem system;
    system.files = {"/opt/vmk/Albumeer.exe"};
    ScriptedUserPrompt prompt;
    prompt.queue(PromptAnswer::Cancel);
    // Cancel stops before anything, not even the hand-over.
    EXPECT_EQ(RunUninstaller({}, Plan(), system, prompt), Outcome::Cancelled);
    EXPECT_TRUE(system.steps.empty());

    system.handsOver = true;
    prompt.queue(PromptAnswer::Ok);
    // With handsOver true, phase one ends after handing over; the file is still there.
    EXPECT_EQ(RunUninstaller({}, Plan(), system, prompt), Outcome::HandedOver);
    EXPECT_EQ(system.steps, std::vector<std::string>{"hand over"});
    EXPECT_EQ(system.files.size(), 1u);
}

TEST(UninstallerTest, SecondPhaseAsksNothingAndASecondRunStillSucceeds)
{
    FakeSystem system;
    system.files = {"/opt/vmk/Sample.vmk"};
    for (int run = 0; run < 2; ++run) {
        ScriptedUserPrompt prompt;
        // The second phase shows no confirmation, only the closing message. The second run finds
        // Sample.vmk gone and still succeeds, and 13 keys per run make 26.
        EXPECT_EQ(RunUninstaller({.secondPhase = true}, Plan(), system, prompt), Outcome::Removed);
        EXPECT_EQ(Texts(prompt), std::vector<std::string>{std::string(kRemovedText)});
    }
    EXPECT_EQ(system.count("key "), 26u);
}

TEST(UninstallerTest, UndeletableFileFailsTheRunAndKeepsTheSettings)
{
    FakeSystem system;
    system.files = {"/opt/vmk/Retouch.dll", "/opt/vmk/ReadMe.txt"};
    system.locked = {{"/opt/vmk/Albumeer.exe", kAccessDenied}};
    ScriptedUserPrompt prompt;

    // RemoveInstallation asks nothing, so no answer is queued.
    EXPECT_EQ(RemoveInstallation(Plan(), system, prompt), Outcome::Failed);

    // Only one per-file failure message is shown, so the unlisted names, which give kNotFound,
    // raise no message.
    ASSERT_EQ(prompt.shown().size(), 2u);
    const PromptMessage &failed = prompt.shown()[0];
    EXPECT_EQ(failed.text, "Unable to delete /opt/vmk/Albumeer.exe\nError number: 5-2");
    EXPECT_EQ(failed.shownCaption(), "DELETE FAILED");
    EXPECT_EQ(failed.icon, PromptIcon::Error);
    EXPECT_EQ(prompt.shown()[1].text, kFailedText);
    EXPECT_EQ(prompt.shown()[1].shownCaption(), "VMK");
    EXPECT_EQ(prompt.shown()[1].icon, PromptIcon::Error);
    // The other files still go; the settings and what marks the installation stay for a retry.
    EXPECT_TRUE(system.files.empty());
    // Keys are kept and installationRemoved is never called when a deletion fails, so a later run
    // can still find the installation.
    EXPECT_EQ(system.count("key "), 0u);
    EXPECT_EQ(system.count("installation removed"), 0u);
}

TEST(UninstallerTest, UnknownInstallationDeletesNothing)
{
    FakeSystem system;
    system.installFound = false;
    system.files = {"/opt/vmk/Albumeer.exe"};
    ScriptedUserPrompt prompt;

    // Without a folder there are no steps at all, and the reason from folder is joined to "Nothing
    // was removed."
    EXPECT_EQ(RemoveInstallation(Plan(), system, prompt), Outcome::Failed);
    EXPECT_TRUE(system.steps.empty());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "VMK cannot be uninstalled: no installation was found\nNothing was removed.");

    // Phase 1 says so at once instead of asking to remove something it cannot find.
    ScriptedUserPrompt first;
    // Phase one fails at once, with neither confirmation nor hand-over, and its only message has
    // just OK and an error icon.
    EXPECT_EQ(RunUninstaller({}, Plan(), system, first), Outcome::Failed);
    EXPECT_TRUE(system.steps.empty());
    ASSERT_EQ(first.shown().size(), 1u);
    EXPECT_EQ(first.shown()[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(first.shown()[0].icon, PromptIcon::Error);
}

TEST(UninstallerTest, LinuxPlanKeepsTheListShapeAndRemovesOnlyTheProgramsFolders)
{
    const RemovalPlan &plan = LinuxPlan();
    // Four lists with suffixes "-1" to "-4", all under the Install location; the first holds
    // exactly as many names as TemplateFileNames(), and every key is under CurrentUser.
    ASSERT_EQ(plan.lists.size(), 4u);
    const char *suffixes[] = {"-1", "-2", "-3", "-4"};
    for (std::size_t i = 0; i < plan.lists.size(); ++i) {
        EXPECT_EQ(plan.lists[i].suffix, suffixes[i]);
        EXPECT_EQ(plan.lists[i].location, Location::Install);
        // Shared folders such as bin/, lib/ or share/applications are never removed.
        for (const std::string_view folder : plan.lists[i].foldersAfter)
            EXPECT_TRUE(folder.starts_with("share/vellumark")) << folder;
    }
    EXPECT_EQ(plan.lists[0].names.size(), TemplateFileNames().size());
    for (const SettingsKey &key : plan.keys)
        EXPECT_EQ(key.root, SettingsRoot::CurrentUser);
}

TEST(UninstallerTest, ManifestNamesOnlyPlacesInsideTheInstallation)
{
    struct Case
    {
        const char *label;
        std::string text;
        bool valid;
    };
    // Every refused text reports "outside the installation folder"; CRLF line ends, blank lines
    // and an empty text are accepted.
    const Case cases[] = {
        {"plain list with a blank line and CRLF", "bin/Albumeer\r\n\nshare/vellumark/Sample.vmk\n",
         true},
        {"climbs out", "bin/Albumeer\n../outside\n", false},
        {"climbs out inside a path", "share/../../etc/passwd\n", false},
        {"absolute", "/etc/passwd\n", false},
        {"empty part", "share//vellumark/x\n", false},
        {"a folder", "share/vellumark/\n", false},
        {"empty file", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        const auto manifest = InstallManifest::Parse(c.text, error);
        EXPECT_EQ(manifest.has_value(), c.valid) << error;
        if (!c.valid) {
            EXPECT_NE(error.find("outside the installation folder"), std::string::npos) << error;
        }
    }

    // Paths are normalised on both sides: "./" in the text and "bin/../" in the query still match,
    // while a name absent from the text does not.
    std::string error;
    const auto manifest =
        InstallManifest::Parse("bin/Albumeer\nshare/vellumark/./Sample.vmk\n", error);
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->contains("share/vellumark/Sample.vmk"));
    EXPECT_TRUE(manifest->contains("bin/../bin/Albumeer"));
    EXPECT_FALSE(manifest->contains("bin/vmktool"));
    EXPECT_FALSE(manifest->contains("share/vellumark/My Photos.vmk"));
}

} // namespace
} // namespace vmk::uninstall
