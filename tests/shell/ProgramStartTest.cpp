/*
 * Tests the program start around a shutdown flag in the settings. A run claims the flag by writing
 * 0 and writes 1 when it ends. A start that finds 0 shows a message instead of reopening the last
 * catalogue. The tests drive ProgramStart inside the test process and also launch the real program
 * with QProcess, sharing its settings. That child process stands in for a crash (SIGKILL), a
 * normal end (SIGTERM) and a first instance still running. SetUp clears the main and recent-file
 * sections and writes a three-photo catalogue before each test.
 */
#include "shell/qt/ProgramStart.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "platform/qt/QtSettingsStore.h"
#include "shell/qt/MainFrame.h"

#include <csignal>
#include <memory>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

constexpr std::string_view kFlag = "CuratorShutdownOK";

int StoredFlag()
{
    QtSettingsStore fresh; // read from the file as it is now
    // The default -1 separates a flag that was never written from the 0 and 1 that a run writes.
    return fresh.getInt(settings::kMain, kFlag, -1);
}

// The real program, running in this test's sandbox (same settings, same lock folder).
class RunningProgram
{
public:
    explicit RunningProgram(const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child process create its windows without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(ALBUMEER_PATH), arguments);
    }
    ~RunningProgram()
    {
        // The child is killed only if it still runs, so a test that stops early leaves no program
        // behind still holding the flag at 0.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Waits until the program has claimed the flag (written 0).
    bool started()
    {
        // 400 polls 50 ms apart bound the wait to about 20 seconds. It gives up at once if the
        // child exits before it has written 0.
        for (int i = 0; i < 400; ++i) {
            if (StoredFlag() == 0)
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(50);
        }
        return false;
    }

    // SIGKILL gives the program no chance to run its shutdown, so the flag stays 0 as after a real
    // crash.
    void crash()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

    int endNormally()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        m_process.waitForFinished(30000);
        // -1 stands for a child that did not exit normally, so a 0 here means a normal exit with
        // code 0.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
};

class ProgramStartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // With the main section cleared, the flag is absent, yet the first test expects
        // previousShutdownFlag to be 1.
        m_settings.removeSection(settings::kMain);
        m_settings.removeSection(settings::kRecentFiles);
        m_settings.flush();
        test::MakeCatalogue(m_dir / "Trips.vmk", {"Beach 1", "Beach 2", "Harbour"});
    }

    std::unique_ptr<ProgramStart> makeStart()
    {
        // showSplash is false so these runs have no splash. Only the two splash tests build their
        // own options and keep the default.
        return std::make_unique<ProgramStart>(ProgramStart::Options{
            .settings = &m_settings, .prompt = &m_prompt, .showSplash = false});
    }

    void openLastAtStart()
    {
        // A value of 1 together with File1 set to the catalogue makes the start reopen it.
        m_settings.setInt(settings::kMain, "CuratorStartupFileName", 1);
        m_settings.setText(settings::kRecentFiles, "File1", path());
        m_settings.flush();
    }

    std::string path() const { return (m_dir / "Trips.vmk").string(); }

    test::TempDir m_dir;
    QtSettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
};

TEST_F(ProgramStartTest, CleanRunOpensTheLastCatalogueAndEndsWithTheFlagSet)
{
    openLastAtStart();
    auto run = makeStart();
    ASSERT_TRUE(run->start({}));
    EXPECT_TRUE(run->ownsShutdownFlag());
    EXPECT_EQ(run->previousShutdownFlag(), 1);
    EXPECT_EQ(StoredFlag(), 0);
    EXPECT_EQ(run->frame()->session().path(), path());
    // The spy is made after start has returned. The started signal comes later from the event
    // loop, and wait runs that loop for up to 5 s.
    QSignalSpy started(run.get(), &ProgramStart::started);
    ASSERT_TRUE(started.wait(5000));
    EXPECT_TRUE(run->frame()->isVisible());
    // Destroying the instance that owns the flag is what writes 1.
    run.reset();
    EXPECT_EQ(StoredFlag(), 1);
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(ProgramStartTest, AfterACrashTheLastCatalogueIsNotOpened)
{
    openLastAtStart();
    {
        RunningProgram program;
        ASSERT_TRUE(program.started());
        program.crash();
    }
    // The flag is still 0 because the killed program never ran its shutdown.
    EXPECT_EQ(StoredFlag(), 0);

    auto run = makeStart();
    ASSERT_TRUE(run->start({}));
    EXPECT_TRUE(run->ownsShutdownFlag()); // the dead program's lock is stale
    EXPECT_EQ(run->previousShutdownFlag(), 0);
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text,
              "VMK did not shutdown properly\n\n" + path()
                  + "\nwill not be loaded at startup in case this "
                    "database is corrupted.");
    // After a crash the session stays closed, so the title carries no path.
    EXPECT_FALSE(run->frame()->session().isOpen());
    EXPECT_EQ(run->frame()->windowTitle(), "VMK");
    run.reset();
    EXPECT_EQ(StoredFlag(), 1);
}

TEST_F(ProgramStartTest, ASecondInstanceLeavesTheFlagAlone)
{
    RunningProgram first;
    ASSERT_TRUE(first.started());

    auto second = makeStart();
    ASSERT_TRUE(second->start({path()}));
    // The second instance opens the catalogue but does not own the flag. Destroying it therefore
    // leaves the first instance's 0 in place.
    EXPECT_FALSE(second->ownsShutdownFlag());
    EXPECT_EQ(second->previousShutdownFlag(), 1);
    EXPECT_EQ(second->frame()->session().path(), path());
    second.reset();
    EXPECT_EQ(StoredFlag(), 0); // the first instance still runs

    // SIGTERM makes the first instance end normally with code 0 and write 1.
    EXPECT_EQ(first.endNormally(), 0);
    EXPECT_EQ(StoredFlag(), 1);
}

// A request to end from the system while a message of the start waits for an answer ends the
// program all the same, with the clean-shutdown flag written.
TEST_F(ProgramStartTest, ATerminationSignalDuringAStartMessageStillEndsTheProgram)
{
    // A missing catalogue makes the start show "Database not found", which waits for an answer.
    RunningProgram program({QString::fromStdString((m_dir / "Missing.vmk").string())});
    ASSERT_TRUE(program.started()); // "Database not found" comes after the flag is claimed
    EXPECT_EQ(program.endNormally(), 0);
    EXPECT_EQ(StoredFlag(), 1);
}

TEST_F(ProgramStartTest, CommandLinePathIsOpenedAndAnImpossibleSlideShowShowsTheWindow)
{
    auto run = makeStart();
    // The tests expect "/s" to set slideShow and the extra "x" to set closeAfterSlideShow. The
    // window still becomes visible.
    ASSERT_TRUE(run->start({path(), "/s", "x"}));
    EXPECT_TRUE(run->commandLine().slideShow);
    EXPECT_TRUE(run->commandLine().closeAfterSlideShow);
    EXPECT_EQ(run->frame()->windowTitle().toStdString(), "VMK - " + path());
    QSignalSpy started(run.get(), &ProgramStart::started);
    ASSERT_TRUE(started.wait(5000));
    EXPECT_TRUE(run->frame()->isVisible());
}

TEST_F(ProgramStartTest, SplashStaysItsMinimumTimeByTimer)
{
    // Leaving showSplash at its default shows the splash. start returns before the window appears.
    auto run = std::make_unique<ProgramStart>(
        ProgramStart::Options{.settings = &m_settings, .prompt = &m_prompt});
    ASSERT_TRUE(run->start({}));
    // The start returned at once; the window comes when the timer fires.
    EXPECT_TRUE(run->splashShown());
    EXPECT_FALSE(run->frame()->isVisible());
    QSignalSpy started(run.get(), &ProgramStart::started);
    // The splash timer needs the event loop, hence the 10 s wait on started.
    ASSERT_TRUE(started.wait(10000));
    EXPECT_FALSE(run->splashShown());
    EXPECT_TRUE(run->frame()->isVisible());
}

TEST_F(ProgramStartTest, StartUpMessagesTakeTheSplashAwayFirst)
{
    auto run = std::make_unique<ProgramStart>(
        ProgramStart::Options{.settings = &m_settings, .prompt = &m_prompt});
    // A message during the start must hide the splash first, so the splash is gone once the single
    // prompt has been shown.
    ASSERT_TRUE(run->start({(m_dir / "Missing.vmk").string()}));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text, "Database not found");
    EXPECT_FALSE(run->splashShown());
}

} // namespace
} // namespace vmk
