// Waiting for another program: its end closes the window, a program that cannot start says why,
// Cancel asks it to end, and one that will not end is reported and left running.

#include "platform/qt/ProgramWaitDialog.h"

#include "TempDir.h"
#include "platform/UserPrompt.h"

#include <csignal>
#include <fstream>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/types.h>

namespace vmk {
namespace {

// Each test gets a fresh temporary directory for its shell script, and a ScriptedUserPrompt whose
// shown() list holds the messages the dialog asked it to show.
class ProgramWaitDialogTest : public ::testing::Test
{
protected:
    // Writes body after a /bin/sh line into program.sh and makes it owner-executable, so the
    // dialog can start it directly by path; each call overwrites the same file.
    QString Script(const std::string &body)
    {
        const auto path = dir / "program.sh";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return QString::fromStdString(path.string());
    }

    // Signal 0 only checks that the process exists; a pid of 0 or less counts as not running,
    // since kill with such a pid would address a process group.
    static bool Running(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

    test::TempDir dir;
    ScriptedUserPrompt prompt;
};

TEST_F(ProgramWaitDialogTest, TheProgramsEndClosesTheWindow)
{
    const auto marker = dir / "ran";
    // The argument holds a semicolon, $HOME and quotes; the script writes its $1 to the marker
    // file, so the file shows exactly what the program received.
    ProgramWaitDialog dialog(QStringLiteral("external editor"),
                             Script("echo \"$1\" > " + marker.string()),
                             {QStringLiteral("a file; rm -rf $HOME \"quoted\"")}, prompt);
    // The label named Static1108 shows the program's description between two fixed lines.
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Static1108"))->text(),
              QStringLiteral("Waiting for\nexternal editor\nto terminate"));
    std::string error;
    EXPECT_EQ(dialog.run(error), ProgramRunResult::Ended);
    // One argument, as given: nothing in it was read by a shell.
    std::ifstream in(marker);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "a file; rm -rf $HOME \"quoted\"");
    // A normal end must not bring up any prompt.
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ProgramWaitDialogTest, AProgramThatCannotStartSaysWhy)
{
    // Covers a missing file, a directory, a relative path and an empty name; each must give
    // NotStarted with a non-empty reason.
    const QString cases[] = {QString::fromStdString((dir / "missing").string()),
                             QString::fromStdString(dir.path().string()),
                             QStringLiteral("relative/program"), QString()};
    for (const QString &program : cases) {
        SCOPED_TRACE(program.toStdString());
        ProgramWaitDialog dialog(QStringLiteral("external editor"), program, {}, prompt);
        std::string error;
        EXPECT_EQ(dialog.run(error), ProgramRunResult::NotStarted);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ProgramWaitDialogTest, CancelAsksTheProgramToEnd)
{
    // exec makes sleep replace the shell, so the pid the dialog reports belongs to the process
    // that must end on Cancel.
    ProgramWaitDialog dialog(QStringLiteral("external editor"), Script("exec sleep 30"), {},
                             prompt);
    qint64 pid = 0;
    QObject::connect(&dialog, &ProgramWaitDialog::programStarted, [&] {
        pid = dialog.processId();
        // The click comes 50 ms after the start signal, so the dialog is already waiting when
        // Cancel arrives.
        QTimer::singleShot(
            50, [&] { dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->click(); });
    });
    QElapsedTimer clock;
    clock.start();
    std::string error;
    EXPECT_EQ(dialog.run(error), ProgramRunResult::Cancelled);
    // Under 2.5 s against a 30 s sleep shows that the program was asked to end, not waited out.
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(Running(pid));
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ProgramWaitDialogTest, AProgramThatIgnoresTheRequestIsReportedAndLeftRunning)
{
    qint64 pid = 0;
    {
        // trap '' TERM makes the shell ignore SIGTERM, and an ignored signal stays ignored across
        // exec, so sleep ignores the request to end as well.
        ProgramWaitDialog dialog(QStringLiteral("external editor"),
                                 Script("trap '' TERM\nexec sleep 30"), {}, prompt);
        // A 300 ms grace keeps the test short before the dialog stops waiting for the program.
        dialog.setTerminateGrace(std::chrono::milliseconds(300));
        QObject::connect(&dialog, &ProgramWaitDialog::programStarted, [&] {
            pid = dialog.processId();
            // reject() closes the dialog the same way Cancel does, and run still returns
            // Cancelled.
            QTimer::singleShot(50, [&] { dialog.reject(); });
        });
        std::string error;
        EXPECT_EQ(dialog.run(error), ProgramRunResult::Cancelled);
    }
    // By here the dialog has been destroyed; exactly one message must have been shown, and it must
    // be the not-terminated text.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown().front().text, kProgramNotTerminated);
    // Destroying the dialog did not end the program.
    EXPECT_TRUE(Running(pid));
    // Once it ends it is reaped: no process left behind.
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 3 s. kill with signal 0 still succeeds on an exited child until it is
    // reaped, so the loop waits for the reap, not just the exit. Deferred deletions are processed
    // on each pass so objects scheduled for deletion are destroyed.
    while (clock.elapsed() < 3000 && ::kill(static_cast<pid_t>(pid), 0) == 0) {
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(Running(pid));
}

} // namespace
} // namespace vmk
