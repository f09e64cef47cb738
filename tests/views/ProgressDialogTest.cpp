/*
 * Tests for the modal progress window. ProgressDialog::Run opens the dialog, calls the operation
 * with the dialog as its Progress, and returns the operation's result or lets its exception
 * through. The operation updates the status with report() and polls cancelled(). The Cancel
 * button, Escape and the close button only set that flag, leaving the window open until the
 * operation returns.
 */
#include "views/qt/ProgressDialog.h"

#include <stdexcept>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Returned only if 1000 steps pass without a cancel. The test then fails rather than hanging.
constexpr int kNeverCancelled = -1;

// An operation that asks to be stopped the way a user would, then reports steps until the
// request arrives; the request reaches it only through the events the dialog handles.
int RunUntilCancelled(const std::function<void(ProgressDialog &)> &request, bool &stayedOpen)
{
    return ProgressDialog::Run(nullptr, QStringLiteral("Import"), [&](Progress &progress) {
        // The Progress given to the operation is the dialog itself, which lets the request reach
        // its child widgets.
        auto &dialog = dynamic_cast<ProgressDialog &>(progress);
        request(dialog);
        for (int step = 0; step < 1000; ++step) {
            progress.report("File " + std::to_string(step));
            if (progress.cancelled()) {
                // Recorded when the cancel is seen. This proves Escape and the close event did not
                // close the window.
                stayedOpen = dialog.isVisible();
                return 42;
            }
        }
        return kNeverCancelled;
    });
}

TEST(ProgressDialogTest, CancelEscapeAndCloseOnlySetTheFlag)
{
    const std::pair<const char *, std::function<void(ProgressDialog &)>> requests[] = {
        {"Cancel button",
         [](ProgressDialog &dialog) {
             auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("ProgressCancel"));
             ASSERT_NE(cancel, nullptr);
             EXPECT_EQ(cancel->text(), "Cancel");
             // Queued so the click happens while report() lets the dialog handle events, not
             // before the loop starts.
             QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
         }},
        {"Escape",
         [](ProgressDialog &dialog) {
             QApplication::postEvent(
                 &dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"close button",
         [](ProgressDialog &dialog) {
             QApplication::postEvent(&dialog, new QCloseEvent);
         }},
    };
    // Each request runs a separate Run call, so one request's flag cannot leak into the next.
    for (const auto &[what, request] : requests) {
        bool stayedOpen = false;
        EXPECT_EQ(RunUntilCancelled(request, stayedOpen), 42) << what;
        EXPECT_TRUE(stayedOpen) << what;
    }
}

TEST(ProgressDialogTest, OperationRunsInTheOpenWindowAndItsResultIsReturned)
{
    bool checked = false;
    const int result = ProgressDialog::Run(nullptr, QStringLiteral("Verify"), [&](Progress &p) {
        auto &dialog = dynamic_cast<ProgressDialog &>(p);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isModal());
        // The window title is the given title with a "VMK " prefix, and the status starts as the
        // title itself.
        EXPECT_EQ(dialog.windowTitle(), "VMK Verify");
        EXPECT_EQ(dialog.statusText(), "Verify");
        p.report("Checking block 12");
        EXPECT_EQ(dialog.statusText(), "Checking block 12");
        // An empty report leaves the previous status text in place.
        p.report("");
        EXPECT_EQ(dialog.statusText(), "Checking block 12");
        EXPECT_FALSE(p.cancelled());
        checked = true;
        return 7;
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 7);
}

TEST(ProgressDialogTest, FailureOfTheOperationReachesTheCaller)
{
    EXPECT_THROW(
        ProgressDialog::Run(nullptr, QStringLiteral("Compact"),
                            [](Progress &) -> int { throw std::runtime_error("disk gone"); }),
        std::runtime_error);
    // After the exception no modal widget remains, so the dialog was closed on the way out.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace vmk
