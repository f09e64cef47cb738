/*
 * Checks the prompt helpers. For each button set there is a cautious answer and a set of answers
 * offered. ScriptedUserPrompt hands out queued answers in order and records every message; an
 * answer the buttons do not offer is a logic_error. ConsoleUserPrompt writes "caption: text" lines
 * to a stream and gives its configured answer when it is offered, else the cautious one.
 */
#include "platform/UserPrompt.h"

#include <sstream>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(UserPromptTest, CautiousAnswerIsOfferedAndChangesNothing)
{
    struct Case
    {
        PromptButtons buttons;
        PromptAnswer cautious;
    };
    // The cautious answer is Ok when Ok is the only button, Cancel wherever Cancel is offered, and
    // No for Yes/No.
    const Case cases[] = {
        {PromptButtons::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("buttons " + std::to_string(static_cast<int>(c.buttons)));
        EXPECT_EQ(CautiousAnswer(c.buttons), c.cautious);
        // For each of these four sets, the cautious answer is one of the buttons.
        EXPECT_TRUE(IsOffered(c.buttons, c.cautious));
    }
    // Answers outside a set are not offered; Yes/No has no Cancel, for example.
    EXPECT_FALSE(IsOffered(PromptButtons::YesNo, PromptAnswer::Cancel));
    EXPECT_FALSE(IsOffered(PromptButtons::OkCancel, PromptAnswer::Yes));
    EXPECT_FALSE(IsOffered(PromptButtons::YesNoCancel, PromptAnswer::Ok));
}

TEST(UserPromptTest, ScriptedPromptRecordsMessagesAndAnswersInOrder)
{
    ScriptedUserPrompt prompt;
    // Queued answers are used up one per ask, in queue order.
    prompt.queue(PromptAnswer::Yes);
    prompt.queue(PromptAnswer::Cancel);

    // tell records a message without using up an answer, so the next ask still gets Yes.
    prompt.tell("Database not found", PromptIcon::Warning);
    EXPECT_EQ(prompt.ask("Replace it?", PromptButtons::YesNo), PromptAnswer::Yes);
    EXPECT_EQ(prompt.ask("Save?", PromptButtons::YesNoCancel, PromptIcon::Question, "VMK Retouch"),
              PromptAnswer::Cancel);
    // Nothing queued any more: the answer that changes nothing.
    EXPECT_EQ(prompt.ask("Delete?", PromptButtons::YesNo), PromptAnswer::No);

    // shown() holds the tell and all three asks, so 4 entries.
    ASSERT_EQ(prompt.shown().size(), 4u);
    EXPECT_EQ(prompt.shown()[0].text, "Database not found");
    // With no caption given, "VMK" is shown. Entry 2 shows the caption passed to it.
    EXPECT_EQ(prompt.shown()[0].shownCaption(), "VMK");
    EXPECT_EQ(prompt.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.shown()[2].shownCaption(), "VMK Retouch");
    EXPECT_EQ(prompt.shown()[3].buttons, PromptButtons::YesNo);
}

TEST(UserPromptTest, ScriptedAnswerThatIsNotOfferedIsATestFault)
{
    ScriptedUserPrompt prompt;
    prompt.queue(PromptAnswer::Yes);
    // OK/Cancel has no Yes button (the answer is used up; the message is still recorded).
    EXPECT_THROW(prompt.ask("Proceed?", PromptButtons::OkCancel), std::logic_error);
    // The message was recorded and the answer used up even though ask threw.
    EXPECT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.pendingAnswers(), 0u);
}

TEST(UserPromptTest, ConsolePromptPrintsAndAnswersFromItsOption)
{
    std::ostringstream out;
    // Prints each message as "caption: text" and answers Yes wherever Yes is offered.
    ConsoleUserPrompt yes(out, PromptAnswer::Yes);
    EXPECT_EQ(yes.ask("Rebuild the columns?", PromptButtons::YesNo), PromptAnswer::Yes);
    EXPECT_EQ(yes.ask("Continue?", PromptButtons::YesNoCancel), PromptAnswer::Yes);
    // Yes is not offered by OK/Cancel: cautious.
    EXPECT_EQ(yes.ask("Proceed?", PromptButtons::OkCancel), PromptAnswer::Cancel);
    yes.tell("Removed 3 files", PromptIcon::Information, "Uninstall");
    // tell uses its own caption, "Uninstall", in place of "VMK".
    EXPECT_EQ(out.str(),
              "VMK: Rebuild the columns?\nVMK: Continue?\nVMK: Proceed?\n"
              "Uninstall: Removed 3 files\n");

    ConsoleUserPrompt no(out, PromptAnswer::No);
    EXPECT_EQ(no.ask("Rebuild the columns?", PromptButtons::YesNo), PromptAnswer::No);
    // No is not among OK/Cancel, so the cautious Cancel is given.
    EXPECT_EQ(no.ask("Go on?", PromptButtons::OkCancel), PromptAnswer::Cancel);
}

} // namespace
} // namespace vmk
