// The recovery window with a scripted prompt: its lists against vmktool recover's lines, OK and
// Cancel while it runs, the column question and outputs it must not use.

#include "store/qt/RecoveryWindow.h"

#include "MaintenanceSupport.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "VmkTool.h"
#include "catalogue/Recovery.h"
#include "platform/CommandHost.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"

#include <filesystem>
#include <sstream>

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Runs vmktool in this process and returns only what it printed to standard output; the exit code
// and the error stream are dropped, so callers judge a run by its printed lines alone.
std::string Tool(const std::vector<std::string> &args)
{
    std::ostringstream out;
    std::ostringstream err;
    vmktool::Run(args, out, err);
    return out.str();
}

// The texts of the list's rows, top to bottom, so they compare directly with the tool's lines.
std::vector<std::string> Items(const QListWidget *list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

class RecoveryWindowTest : public ::testing::Test
{
protected:
    // Builds a sound catalogue with the tool: four photos P0 to P3, each holding the same 20000
    // random bytes in column 1; a test damages it afterwards if it needs to.
    void SetUp() override
    {
        Tool({"new", input});
        test::WriteAll(dir / "in.jpg", test::RandomBytes(20000, 1));
        for (int i = 0; i < 4; ++i)
            Tool({"put", input, "P" + std::to_string(i), "1", (dir / "in.jpg").string()});
    }

    // Runs the window to its end; the lines it listed.
    void Run(RecoveryWindow &window, const std::string &output)
    {
        // The spy exists before start so that a quick run cannot emit runFinished unseen; the wait
        // fails the test if the run takes longer than ten seconds.
        QSignalSpy finished(&window, &RecoveryWindow::runFinished);
        window.show();
        window.start(input, output);
        ASSERT_TRUE(finished.wait(10000));
    }

    // vmktool's lines for the same input split as the window lists them.
    void ToolLines(const std::string &output, const char *answer,
                   std::vector<std::string> &statuses, std::vector<std::string> &errors)
    {
        // Only lines starting "status: " (8 characters) or "error: " (7 characters) are kept, with
        // the prefix cut off; any other line the tool prints is ignored.
        std::istringstream lines(Tool({"recover", input, output, answer}));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("status: "))
                statuses.push_back(line.substr(8));
            else if (line.starts_with("error: "))
                errors.push_back(line.substr(7));
        }
    }

    test::TempDir dir;
    std::string input = (dir / "damaged.vmk").string();
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
};

TEST_F(RecoveryWindowTest, ListsTheSameLinesAsTheToolAndLeavesTheInputAlone)
{
    // A directory entry whose continuation link points outside the file.
    test::PatchU32(input, 2, store::EntryOffset(1) + store::kEntryContBlock, 999999);
    // Taken after the damage, so the final comparison shows that recovery only read the input.
    const auto bytes = test::ReadFileBytes(input);
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
    // The tool writes its own output file, so its run and the window's never share a result.
    ToolLines((dir / "tool.vmk").string(), "--yes", statuses, errors);
    // Without at least one error the error-list comparison would pass trivially.
    ASSERT_FALSE(errors.empty());

    RecoveryWindow window(nullptr, settings, &prompt);
    EXPECT_EQ(window.windowTitle(), "Database Recovery");
    // Before start, the message already reads as in progress.
    EXPECT_EQ(window.message().toStdString(), kRecoveryInProgress);
    Run(window, (dir / "window.vmk").string());
    EXPECT_EQ(Items(window.statusList()), statuses);
    EXPECT_EQ(Items(window.errorList()), errors);
    EXPECT_EQ(window.message().toStdString(), kRecoveryCompleted);
    EXPECT_FALSE(window.busy());
    EXPECT_EQ(test::ReadFileBytes(input), bytes);
    // The window's output must pass the tool's own verification, not merely differ from the input.
    EXPECT_EQ(Tool({"verify", (dir / "window.vmk").string()}),
              "Database Verification successful\n");
}

TEST_F(RecoveryWindowTest, OkWhileBusyAsksToWaitAndCancelClosesTheWindow)
{
    RecoveryWindow window(nullptr, settings, &prompt);
    window.show();
    window.start(input, (dir / "out.vmk").string());
    // accept does not close a busy window: it asks the user to wait through the prompt and the
    // window stays shown.
    window.accept(); // within the 200 ms before the run starts
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, kRecoveryStillRunning);
    EXPECT_TRUE(window.isVisible());
    window.reject(); // Cancel: the run stops at its first check and the window closes
    // The spy is made after reject, so runFinished must arrive later through the event loop for
    // the wait to see it.
    QSignalSpy finished(&window, &RecoveryWindow::runFinished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(RecoveryWindowTest, NoToTheColumnQuestionLeavesAnEmptyOutputThatVerifies)
{
    // Header damage of this kind leads recovery to ask the column question; the queued No answers
    // it.
    test::PatchU32(input, 0, store::kNextOffset, 1); // a broken header chain
    prompt.queue(PromptAnswer::No);
    RecoveryWindow window(nullptr, settings, &prompt);
    const std::string output = (dir / "empty.vmk").string();
    Run(window, output);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, kRecoveryColumnQuestion);
    // Saying No still lists errors, yet the output is a valid catalogue with no photos in it.
    EXPECT_FALSE(window.errorList()->count() == 0);
    EXPECT_EQ(Tool({"verify", output}), "Database Verification successful\n");
    EXPECT_EQ(Tool({"list", output}), "");
}

TEST_F(RecoveryWindowTest, TheInputNamedAsOutputStaysByteForByte)
{
    const auto bytes = test::ReadFileBytes(input);
    RecoveryWindow window(nullptr, settings, &prompt);
    // Naming the input as output must fail to open the output and leave exactly one error, without
    // touching the input.
    Run(window, input);
    EXPECT_EQ(test::ReadFileBytes(input), bytes);
    const std::vector<std::string> errors = Items(window.errorList());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Unable to open and create output database-")) << errors[0];
}

TEST_F(RecoveryWindowTest, ClosingTheMainWindowCancelsTheRunAndWaitsForItsEnd)
{
    // A host that only records whether a long operation is running; the other calls do nothing.
    struct Host final : CommandHost
    {
        void setHandler(int, std::function<void()>) override { }
        void refreshCommandStates() override { }
        void showStatusText(const std::string &) override { }
        void setLongOperationRunning(bool running) override { longOperation = running; }
        bool longOperation = false;
    } host;
    QWidget main;
    main.show();
    RecoveryCommand command(host, &main, settings);
    // A QPointer so the test can see the window being deleted once the main window closes.
    QPointer<RecoveryWindow> window = command.openWindow(&prompt);
    QSignalSpy finished(window.data(), &RecoveryWindow::runFinished);
    window->start(input, (dir / "out.vmk").string());
    EXPECT_TRUE(host.longOperation); // a close of the main window now waits
    main.close();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(host.longOperation);
    // The window is deleted through the event loop, so its pointer becomes null only after some
    // waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); })); // closed and gone
    // Cancelled before its first block: nothing was copied.
    EXPECT_EQ(Tool({"list", (dir / "out.vmk").string()}), "");
}

TEST_F(RecoveryWindowTest, EveryDamagedFileOfTheFuzzCorpusEndsWithItsLinesListed)
{
    int n = 0;
    // Every file in the fuzz corpus folder is a damaged catalogue; each gets its own numbered
    // output file so runs never overwrite one another.
    for (const auto &entry : std::filesystem::directory_iterator(VMK_TEST_DATA_DIR "/store/fuzz")) {
        SCOPED_TRACE(entry.path().filename().string());
        input = entry.path().string();
        const auto bytes = test::ReadFileBytes(input);
        RecoveryWindow window(nullptr, settings, &prompt); // the column question is answered No
        Run(window, (dir / ("out" + std::to_string(n++) + ".vmk")).string());
        // Even the worst file leaves at least one status or error line.
        EXPECT_GT(window.statusList()->count() + window.errorList()->count(), 0);
        EXPECT_EQ(window.message().toStdString(), kRecoveryCompleted);
        // Once the run has finished, accept closes the window without asking.
        window.accept();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(test::ReadFileBytes(input), bytes);
    }
    // Guards against an empty or missing corpus folder, which would let the loop pass without
    // running.
    EXPECT_GT(n, 0);
}

} // namespace
} // namespace vmk
