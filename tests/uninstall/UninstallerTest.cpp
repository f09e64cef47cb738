#include "uninstall/Uninstaller.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace vmk::uninstall {
namespace {

constexpr int kNotFound = 2;
constexpr int kAccessDenied = 5;

// Files and folders of a pretend installation; records every step in order.
class FakeSystem final : public RemovalSystem
{
public:
    std::set<std::filesystem::path> files;
    std::map<std::filesystem::path, int> locked; // file -> error number its deletion gives
    std::vector<std::string> steps;
    bool installFound = true;
    bool handsOver = false;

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
        return std::nullopt;
    }
    int deleteFile(const std::filesystem::path &file) override
    {
        steps.push_back("delete " + file.string());
        if (const auto it = locked.find(file); it != locked.end())
            return it->second;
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
    bool startSecondPhaseElsewhere() override
    {
        steps.push_back("hand over");
        return handsOver;
    }

    std::size_t count(std::string_view prefix) const
    {
        std::size_t n = 0;
        for (const std::string &step : steps)
            n += step.starts_with(prefix) ? 1 : 0;
        return n;
    }
};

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
    };
    const Case cases[] = {
        {{}, true, false, false},
        {{"1"}, true, true, false},
        {{"--yes"}, true, false, true},
        {{"--yes", "1"}, true, true, true},
        {{"x1"}, false, false, false},
        {{"11"}, false, false, false},
        {{"/tmp/vmk1"}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::string error;
        const auto options = ParseArguments(c.args, error);
        ASSERT_EQ(options.has_value(), c.valid) << ::testing::PrintToString(c.args);
        if (options) {
            EXPECT_EQ(options->secondPhase, c.secondPhase);
            EXPECT_EQ(options->assumeYes, c.assumeYes);
        } else {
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

    EXPECT_EQ(RunUninstaller({}, Plan(), system, prompt), Outcome::Removed);

    EXPECT_TRUE(system.files.empty());
    EXPECT_EQ(Texts(prompt),
              (std::vector<std::string>{std::string(kConfirmText), std::string(kRemovedText)}));
    EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompt.shown()[1].shownCaption(), "VMK");
    // 62 + 14 + 4 + 1 files, each asked for once, lists in order, each folder after its list.
    EXPECT_EQ(system.count("delete "), 81u);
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
    EXPECT_EQ(steps[85], "key .vmk");
    EXPECT_EQ(steps.back(), "key Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VMK");
    EXPECT_EQ(system.count("key "), 13u);
}

TEST(UninstallerTest, CancelAndHandOverEndPhaseOne)
{
    FakeSystem system;
    system.files = {"/opt/vmk/Albumeer.exe"};
    ScriptedUserPrompt prompt;
    prompt.queue(PromptAnswer::Cancel);
    EXPECT_EQ(RunUninstaller({}, Plan(), system, prompt), Outcome::Cancelled);
    EXPECT_TRUE(system.steps.empty());

    system.handsOver = true;
    prompt.queue(PromptAnswer::Ok);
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

    EXPECT_EQ(RemoveInstallation(Plan(), system, prompt), Outcome::Failed);

    ASSERT_EQ(prompt.shown().size(), 2u);
    const PromptMessage &failed = prompt.shown()[0];
    EXPECT_EQ(failed.text, "Unable to delete /opt/vmk/Albumeer.exe\nError number: 5-2");
    EXPECT_EQ(failed.shownCaption(), "DELETE FAILED");
    EXPECT_EQ(failed.icon, PromptIcon::Error);
    EXPECT_EQ(prompt.shown()[1].text, kFailedText);
    EXPECT_EQ(prompt.shown()[1].shownCaption(), "VMK");
    EXPECT_EQ(prompt.shown()[1].icon, PromptIcon::Error);
    // The other files still go; only the settings stay.
    EXPECT_TRUE(system.files.empty());
    EXPECT_EQ(system.count("key "), 0u);
}

TEST(UninstallerTest, UnknownInstallationDeletesNothing)
{
    FakeSystem system;
    system.installFound = false;
    system.files = {"/opt/vmk/Albumeer.exe"};
    ScriptedUserPrompt prompt;

    EXPECT_EQ(RemoveInstallation(Plan(), system, prompt), Outcome::Failed);
    EXPECT_TRUE(system.steps.empty());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "VMK cannot be uninstalled: no installation was found\nNothing was removed.");
}

TEST(UninstallerTest, LinuxPlanKeepsTheListShapeAndRemovesOnlyTheProgramsFolders)
{
    const RemovalPlan &plan = LinuxPlan();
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

} // namespace
} // namespace vmk::uninstall
