#pragma once

// The one way core code tells the user something or asks a question. The program shows message
// boxes; tests script the answers; command-line tools print and answer from their options.

#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Question, Warning, Error };
enum class PromptAnswer { Ok, Cancel, Yes, No };

inline constexpr std::string_view kDefaultCaption = "VMK";

struct PromptMessage
{
    std::string text;
    std::string caption; // empty: kDefaultCaption
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::Information;

    std::string_view shownCaption() const
    {
        return caption.empty() ? kDefaultCaption : std::string_view(caption);
    }
};

// Whether answer is one of the buttons offered.
bool IsOffered(PromptButtons buttons, PromptAnswer answer);

// The answer that changes nothing: OK for a notice, No for a yes/no question, Cancel otherwise.
PromptAnswer CautiousAnswer(PromptButtons buttons);

class UserPrompt
{
public:
    virtual ~UserPrompt() = default;

    // Shows the message and returns the button chosen, always one of message.buttons.
    virtual PromptAnswer show(const PromptMessage &message) = 0;

    void tell(std::string text, PromptIcon icon = PromptIcon::Information,
              std::string caption = {});
    PromptAnswer ask(std::string text, PromptButtons buttons,
                     PromptIcon icon = PromptIcon::Question, std::string caption = {});
};

// For tests: records every message and answers the questions from a queue (notices with only OK
// take nothing from it). An empty queue gives the cautious answer; a queued answer that the
// question does not offer is a fault in the test and throws.
class ScriptedUserPrompt final : public UserPrompt
{
public:
    PromptAnswer show(const PromptMessage &message) override;

    void queue(PromptAnswer answer) { m_answers.push_back(answer); }
    const std::vector<PromptMessage> &shown() const { return m_shown; }
    std::size_t pendingAnswers() const { return m_answers.size(); }

private:
    std::deque<PromptAnswer> m_answers;
    std::vector<PromptMessage> m_shown;
};

// For command-line runs: prints each message as "caption: text" and answers every question the
// same way (the tool's --yes or --no), or cautiously when that answer is not offered.
class ConsoleUserPrompt final : public UserPrompt
{
public:
    ConsoleUserPrompt(std::ostream &out, PromptAnswer answer)
        : m_out(out)
        , m_answer(answer)
    { }

    PromptAnswer show(const PromptMessage &message) override;

private:
    std::ostream &m_out;
    PromptAnswer m_answer;
};

} // namespace vmk
