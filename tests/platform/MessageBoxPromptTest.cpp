/*
 * Drives the modal dialog of MessageBoxPrompt from a timer. The checks cover how a PromptMessage
 * becomes a QMessageBox and how clicks and keys come back as a PromptAnswer. ShowAndAct starts a
 * repeating timer before show() blocks in the box's own event loop. Each tick looks for the active
 * modal widget, and the first tick that finds a QMessageBox runs the test action on it, which
 * closes the box so show() returns. A QApplication must already exist for the widgets and timer to
 * work.
 */
#include "platform/qt/MessageBoxPrompt.h"

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Runs action on the message box as soon as it is shown, then lets show() return.
PromptAnswer ShowAndAct(const PromptMessage &message, std::function<void(QMessageBox &)> action)
{
    bool acted = false;
    // The timer must run before show() is called, because show() returns only once the box is
    // closed; its ticks are handled by the box's modal event loop.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Ticks before the box is up do nothing, and acted stops the action from running a second
        // time if the box is still shown on a later tick.
        if (box == nullptr || acted)
            return;
        acted = true;
        action(*box);
    });
    timer.start();
    MessageBoxPrompt prompt;
    const PromptAnswer answer = prompt.show(message);
    // Fails when the action never ran, so a test cannot pass on an answer the box produced without
    // being driven.
    EXPECT_TRUE(acted);
    return answer;
}

TEST(MessageBoxPromptTest, ShowsCaptionTextAndButtonsAsAsked)
{
    // The caption is left empty, and the title checked below is the default; the next test passes
    // a caption that replaces it.
    const PromptMessage message{"Unable to open <b>a.vmk</b>\nError message = x",
                                {},
                                PromptButtons::YesNoCancel,
                                PromptIcon::Warning};
    const PromptAnswer answer = ShowAndAct(message, [](QMessageBox &box) {
        EXPECT_EQ(box.windowTitle(), "VMK");
        // Names from files are shown as they are, never as markup.
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.text(), "Unable to open <b>a.vmk</b>\nError message = x");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Clicking No, which is not the first button, shows that the answer comes from the button
        // actually clicked.
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(answer, PromptAnswer::No);
}

TEST(MessageBoxPromptTest, ButtonsMapToAnswers)
{
    struct Case
    {
        PromptButtons buttons;
        QMessageBox::StandardButton click;
        PromptAnswer answer;
    };
    // Each button set is paired with one of its own buttons, covering the Ok, Cancel and Yes
    // answers; Cancel is taken from both sets that have it.
    const Case cases[] = {
        {PromptButtons::Ok, QMessageBox::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNoCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("button " + std::to_string(static_cast<int>(c.click)));
        const PromptMessage message{"Question", "VMK Retouch", c.buttons, PromptIcon::Question};
        const PromptAnswer answer = ShowAndAct(message, [&](QMessageBox &box) {
            EXPECT_EQ(box.windowTitle(), "VMK Retouch");
            box.button(c.click)->click();
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(MessageBoxPromptTest, EscapeGivesTheCautiousAnswerAndEnterTheFirstButton)
{
    const PromptMessage yesNo{"Delete 3 photos?", {}, PromptButtons::YesNo, PromptIcon::Question};
    // With only Yes and No there is no Cancel button, yet Escape must give No, while Return picks
    // Yes, the first button.
    EXPECT_EQ(ShowAndAct(yesNo, [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }),
              PromptAnswer::No);
    EXPECT_EQ(ShowAndAct(yesNo, [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); }),
              PromptAnswer::Yes);

    const PromptMessage okCancel{"Proceed?", {}, PromptButtons::OkCancel, PromptIcon::Question};
    // With Ok and Cancel, Escape gives Cancel.
    EXPECT_EQ(ShowAndAct(okCancel, [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }),
              PromptAnswer::Cancel);
}

} // namespace
} // namespace vmk
