// The duplicate-name dialog: each button gives its answer, closing the window is Cancel.

#include "acquire/qt/DuplicateNameDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Runs the dialog modally and lets act() press something once it is up.
int AskAndThen(const std::function<void(DuplicateNameDialog &)> &act)
{
    // Fires once the modal loop of ask() is running, and acts on the visible DuplicateNameDialog
    // among the top-level widgets. act must close the dialog, or ask() never returns.
    QTimer::singleShot(0, [act] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<DuplicateNameDialog *>(widget);
                dialog && dialog->isVisible())
                act(*dialog);
        }
    });
    DialogDuplicateQuestion question(nullptr);
    return question.ask(DuplicateQuestionText("Beach", false), "Import Files");
}

TEST(DuplicateNameDialogTest, EachButtonGivesItsAnswer)
{
    // Each answer number is paired with the text of its button, including the second line where
    // there is one.
    const std::pair<int, const char *> kButtons[] = {
        {1, "Add\nGenerate unique name"},
        {2, "Replace\nexisting file"},
        {3, "Skip\nIgnore duplicate file"},
        {4, "Cancel\nStop entire operation"},
        {5, "Add All Files\nGenerate unique names"},
        {6, "Replace All Files"},
        {7, "Skip All Files\nIgnore duplicate files"},
    };
    for (const auto &[answer, text] : kButtons) {
        QString seen;
        // The binding is captured by copy under its own name, because structured bindings could
        // not be captured by lambdas before C++20.
        const int result = AskAndThen([&, answer = answer](DuplicateNameDialog &dialog) {
            seen = dialog.button(answer)->text();
            dialog.button(answer)->click();
        });
        EXPECT_EQ(result, answer);
        EXPECT_EQ(seen.toStdString(), text);
    }
}

TEST(DuplicateNameDialogTest, ShowsTheTextAndTitleAndClosingIsCancel)
{
    QString title;
    QString text;
    const int result = AskAndThen([&](DuplicateNameDialog &dialog) {
        title = dialog.windowTitle();
        text = dialog.findChild<QLabel *>(QStringLiteral("DuplicateText"))->text();
        // Rejecting, as closing the window does, must give the Cancel answer.
        dialog.reject();
    });
    EXPECT_EQ(result, kDuplicateCancel);
    EXPECT_EQ(title.toStdString(), "Import Files");
    EXPECT_EQ(text.toStdString(),
              "Duplicate file name (Beach) found,\nSelect appropriate option button to process "
              "file:");
    // An empty title falls back to "Copy To Database Operation".
    DuplicateNameDialog untitled(QStringLiteral("x"), QString());
    EXPECT_EQ(untitled.windowTitle().toStdString(), "Copy To Database Operation");
}

} // namespace
} // namespace vmk
