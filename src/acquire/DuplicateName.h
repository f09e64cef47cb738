#pragma once

// Name clashes while records are added (imported photos, records copied between catalogues,
// copied print layouts): the user chooses to add under a new name, replace the record that has
// the name, or skip, for this item or for every later clash of the same run.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class BlockFile;
class DirectoryInfo;

// The answers, numbered as the dialog returns them. Zero: not chosen yet.
enum DuplicateAnswer : int {
    kDuplicateNotAsked = 0,
    kDuplicateAdd = 1,
    kDuplicateReplace = 2,
    kDuplicateSkip = 3,
    kDuplicateCancel = 4,
    kDuplicateAddAll = 5,
    kDuplicateReplaceAll = 6,
    kDuplicateSkipAll = 7,
};

inline constexpr std::string_view kDuplicateDialogCaption = "Copy To Database Operation";

// The dialog's text for a clash on name.
std::string DuplicateQuestionText(std::string_view name, bool isLayout);

// Asks the user which answer to take; the program shows the duplicate-name dialog, tests script
// the answers. Any result other than 1..7 counts as Cancel.
class DuplicateQuestion
{
public:
    virtual ~DuplicateQuestion() = default;
    virtual int ask(const std::string &text, const std::string &title) = 0;
};

// For tests and tools: answers from a queue, records every question; an empty queue answers
// Cancel.
class ScriptedDuplicateQuestion final : public DuplicateQuestion
{
public:
    int ask(const std::string &text, const std::string &title) override;
    void queue(int answer) { m_answers.push_back(answer); }
    const std::vector<std::string> &asked() const { return m_asked; }

private:
    std::deque<int> m_answers;
    std::vector<std::string> m_asked;
};

enum class DuplicateOutcome {
    Stop, // Cancel: end the whole run
    Skip, // leave this item out
    Proceed, // add the item under name
};

struct DuplicateResolution
{
    DuplicateOutcome outcome = DuplicateOutcome::Proceed;
    // Replace: the record that has the name. It is deleted only once the new record is complete
    // (see ReplaceRecord), so a failure on the way leaves it as it was.
    DirectoryInfo *replaced = nullptr;
};

// Settles a clash on name with the run's choice (0 at the start of a run; answers 5 to 7 are
// kept in it and not asked again). Add changes name to a free one.
DuplicateResolution ResolveDuplicateName(const BlockFile &file, std::string &name, int &choice,
                                         bool isLayout, DuplicateQuestion &question,
                                         const std::string &title);

// A free name under which the replacing record is built while the old one still has the name.
std::string ReplacementName(const BlockFile &file, std::string_view name, bool isLayout);

// Finishes a replacement: removing is told about the old record, which is then deleted, and the
// complete new record takes its name. When the old record cannot be deleted, the new one is
// deleted again and both stay as they were. False with the reason in error.
bool ReplaceRecord(BlockFile &file, DirectoryInfo *old, DirectoryInfo &replacement,
                   const std::string &name, const std::function<void(DirectoryInfo &)> &removing,
                   std::string &error);

} // namespace vmk
