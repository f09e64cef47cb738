/*
 * Defines which answers each set of buttons offers and which answer changes nothing. tell and ask
 * build messages and both pass them through the virtual show. The scripted and console prompts use
 * IsOffered and CautiousAnswer, so show returns an offered answer or, in the scripted prompt,
 * throws.
 */
#include "platform/UserPrompt.h"

#include <stdexcept>
#include <utility>

namespace vmk {

bool IsOffered(PromptButtons buttons, PromptAnswer answer)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return answer == PromptAnswer::Ok;
    case PromptButtons::OkCancel:
        return answer == PromptAnswer::Ok || answer == PromptAnswer::Cancel;
    case PromptButtons::YesNo:
        return answer == PromptAnswer::Yes || answer == PromptAnswer::No;
    case PromptButtons::YesNoCancel:
        // Yes/no/cancel offers every answer except OK.
        return answer != PromptAnswer::Ok;
    }
    // Reached only by a value outside the four named button sets.
    return false;
}

PromptAnswer CautiousAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
        break;
    }
    return PromptAnswer::Cancel;
}

void UserPrompt::tell(std::string text, PromptIcon icon, std::string caption)
{
    show({std::move(text), std::move(caption), PromptButtons::Ok, icon});
}

PromptAnswer UserPrompt::ask(std::string text, PromptButtons buttons, PromptIcon icon,
                             std::string caption)
{
    return show({std::move(text), std::move(caption), buttons, icon});
}

PromptAnswer ScriptedUserPrompt::show(const PromptMessage &message)
{
    // The message is recorded before any answer is taken, so a test still sees it when the queued
    // answer throws.
    m_shown.push_back(message);
    if (message.buttons == PromptButtons::Ok)
        return PromptAnswer::Ok; // a notice has one answer and uses none of the queue
    if (m_answers.empty())
        return CautiousAnswer(message.buttons);
    const PromptAnswer answer = m_answers.front();
    m_answers.pop_front();
    if (!IsOffered(message.buttons, answer))
        throw std::logic_error("scripted answer is not offered by the message: " + message.text);
    return answer;
}

PromptAnswer ConsoleUserPrompt::show(const PromptMessage &message)
{
    m_out << message.shownCaption() << ": " << message.text << '\n';
    // Flushing puts the message out before the answer is acted on.
    m_out.flush();
    return IsOffered(message.buttons, m_answer) ? m_answer : CautiousAnswer(message.buttons);
}

} // namespace vmk
