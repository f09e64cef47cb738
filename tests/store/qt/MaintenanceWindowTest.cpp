// The Verify and Compact commands of the main window, with a scripted prompt: their status
// texts, messages and progress windows, and the catalogue they leave open.

#include "MaintenanceSupport.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/CommandHost.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"
#include "store/BlockFile.h"
#include "store/qt/MaintenanceCommands.h"

#include <map>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The main window as the commands see it: what they show and whether a close would wait.
class RecordingHost final : public CommandHost
{
public:
    void setHandler(int, std::function<void()>) override { }
    void refreshCommandStates() override { ++refreshes; }
    void showStatusText(const std::string &text) override { statusTexts.push_back(text); }
    void setLongOperationRunning(bool running) override { longOperation = running; }

    std::vector<std::string> statusTexts;
    bool longOperation = false;
    int refreshes = 0;
};

using StoredFiles = std::map<std::string, std::vector<std::uint8_t>>;

class MaintenanceWindowTest : public ::testing::Test
{
protected:
    // Photos of 20000 bytes each; every second one is deleted when halve is set.
    void MakeCatalogue(bool halve, int count = 12)
    {
        ASSERT_TRUE(session.createNew(path));
        BlockFile &file = session.file();
        for (int i = 0; i < count; ++i) {
            DirectoryInfo *photo = file.VMK_AddRecord("P" + std::to_string(i), false);
            ASSERT_NE(photo, nullptr);
            ASSERT_TRUE(file.VMK_PutFile(
                1, test::StoredForm(test::RandomBytes(20000, static_cast<std::uint32_t>(i))),
                *photo, 0));
        }
        for (int i = 0; halve && i < count; i += 2)
            ASSERT_TRUE(file.VMK_DeleteRecord(file.VMK_FindRecord("P" + std::to_string(i), false)));
        session.close();
    }

    void Open()
    {
        session.setHooks({.closing = [this] { ++closings; },
                          .opened = [this](const std::string &) { ++openings; },
                          .nothingOpen = {},
                          .convert = {}});
        ASSERT_TRUE(session.openByName(path));
    }

    StoredFiles Stored()
    {
        StoredFiles files;
        BlockFile &file = session.file();
        for (const auto &photo : file.photos()) {
            std::vector<std::uint8_t> memory;
            EXPECT_TRUE(file.VMK_GetFile(1, memory, *photo)) << file.lastError();
            files[photo->name] = std::move(memory);
        }
        return files;
    }

    // The progress windows replaced by one that records their titles and cancels the window
    // numbered cancelIn after cancelAfter lines; the host must mark the run as long meanwhile.
    MaintenanceHooks Hooks(int cancelIn = -1, std::size_t cancelAfter = SIZE_MAX)
    {
        return {.runWithProgress = [=, this](const std::string &title,
                                             const std::function<bool(Progress &)> &work) {
            EXPECT_TRUE(host.longOperation) << title;
            const bool cancelling = static_cast<int>(titles.size()) == cancelIn;
            titles.push_back(title);
            test::RecordingProgress progress(cancelling ? cancelAfter : SIZE_MAX);
            return work(progress);
        }};
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const PromptMessage &message : prompt.shown())
            texts.push_back(message.text);
        return texts;
    }

    test::TempDir dir;
    std::string path = (dir / "photos.vmk").string();
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    CatalogueSession session{prompt, settings};
    RecordingHost host;
    std::vector<std::string> titles;
    int closings = 0;
    int openings = 0;
};

TEST_F(MaintenanceWindowTest, VerifyInItsProgressWindowOnASoundAndADamagedCatalogue)
{
    MakeCatalogue(true);
    Open();
    // The program's own progress window.
    EXPECT_TRUE(MaintenanceCommands(host, nullptr, session, prompt).verify());
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(kVerifySuccessful)});
    EXPECT_EQ(host.statusTexts, (std::vector<std::string>{std::string(kVerifyInProgress), ""}));
    EXPECT_FALSE(host.longOperation);

    // A foreign block at the end of the file.
    session.close();
    store::Block foreign{};
    foreign[0] = 'Z';
    foreign[1] = 'Z';
    const auto n = static_cast<std::uint32_t>(test::BlockCountOf(path));
    test::PutRawBlock(path, n, foreign);
    Open();
    EXPECT_FALSE(MaintenanceCommands(host, nullptr, session, prompt, Hooks()).verify());
    EXPECT_EQ(titles, std::vector<std::string>{"Verify"});
    ASSERT_EQ(prompt.shown().size(), 2u);
    const std::string &failure = prompt.shown()[1].text;
    EXPECT_NE(failure.find("Database verification failed."), std::string::npos) << failure;
    EXPECT_NE(failure.find("Found non-File System block #" + std::to_string(n)), std::string::npos)
        << failure;
    EXPECT_EQ(host.statusTexts.back(), "");
    EXPECT_TRUE(session.isOpen());
}

TEST_F(MaintenanceWindowTest, CompactAfterDeletingHalfCutsTheFileAndReopensIt)
{
    MakeCatalogue(true);
    Open();
    const StoredFiles before = Stored();
    const auto blocksBefore = test::BlockCountOf(path);
    MaintenanceCommands(host, nullptr, session, prompt, Hooks()).compact();

    EXPECT_EQ(titles, (std::vector<std::string>{"Compact", "Compact"}));
    EXPECT_EQ(host.statusTexts,
              (std::vector<std::string>{std::string(kVerifyBeforeCompact), std::string(kCompacting),
                                        ""}));
    EXPECT_FALSE(host.longOperation);
    // The views let go before the run and were filled again by the reopen.
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(openings, 2);
    ASSERT_TRUE(session.isOpen());
    std::uint64_t allocated = 0;
    std::uint32_t firstDirectory = 0;
    ASSERT_TRUE(session.file().VMK_CountAllocatedBlocks(allocated, firstDirectory));
    EXPECT_EQ(std::filesystem::file_size(path), allocated * store::kBlockBytes);
    EXPECT_LT(allocated, blocksBefore);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"Compressed database from "
                                       + std::to_string(4 * blocksBefore) + "KB to "
                                       + std::to_string(4 * allocated) + "KB"});
    test::RecordingProgress progress;
    EXPECT_TRUE(session.file().VMK_VerifyDatabase(progress));
}

TEST_F(MaintenanceWindowTest, CancelDuringCompactionLeavesTheSamePhotosOpenAndSound)
{
    // Cancel before the first block and after the first blocks have moved.
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(k);
        std::filesystem::remove(path);
        titles.clear();
        prompt = ScriptedUserPrompt();
        MakeCatalogue(true, 240); // blocks to move in several runs
        Open();
        const StoredFiles before = Stored();
        const auto length = std::filesystem::file_size(path);
        MaintenanceCommands(host, nullptr, session, prompt, Hooks(1, k)).compact();
        EXPECT_EQ(std::filesystem::file_size(path), length); // not cut: the run ended early
        EXPECT_TRUE(Shown().empty()) << Shown().front(); // a cancelled run says nothing
        ASSERT_TRUE(session.isOpen());
        EXPECT_EQ(Stored(), before);
        test::RecordingProgress progress;
        EXPECT_TRUE(session.file().VMK_VerifyDatabase(progress)) << session.file().lastError();
        session.close();
    }
}

TEST_F(MaintenanceWindowTest, ReadOnlyCatalogueIsNotCompacted)
{
    MakeCatalogue(true);
    // Another writer holds the file: this one opens it read-only.
    BlockFile writer(prompt);
    ASSERT_TRUE(writer.VMK_OpenDatabase(path, false));
    Open();
    ASSERT_TRUE(session.readOnly());
    const auto bytes = test::ReadFileBytes(path);
    MaintenanceCommands(host, nullptr, session, prompt, Hooks()).compact();
    EXPECT_EQ(Shown().back(), kCompactReadOnly);
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(closings, 0);
    EXPECT_EQ(test::ReadFileBytes(path), bytes);
}

} // namespace
} // namespace vmk
