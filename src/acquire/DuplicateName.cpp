/*
 * Settles name clashes while records are added. ResolveDuplicateName asks the user about each
 * clash until an all-answer is chosen, then keeps the name, gives a free counter name, or marks
 * the item skipped or the run stopped. A replaced record stays in place while its replacement is
 * built under ReplacementName's free name. ReplaceRecord then deletes the old record and gives the
 * new one the real name.
 */
#include "acquire/DuplicateName.h"

#include "acquire/PhotoName.h"
#include "store/BlockFile.h"

namespace vmk {

std::string DuplicateQuestionText(std::string_view name, bool isLayout)
{
    if (isLayout)
        return "Duplicate print layout (" + std::string(name)
            + ") found ,\nSelect appropriate option button to process file:";
    return "Duplicate file name (" + std::string(name)
        + ") found,\nSelect appropriate option button to process file:";
}

int ScriptedDuplicateQuestion::ask(const std::string &text, const std::string &)
{
    m_asked.push_back(text);
    // An empty queue answers Cancel, which ResolveDuplicateName turns into Stop.
    if (m_answers.empty())
        return kDuplicateCancel;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

DuplicateResolution ResolveDuplicateName(const BlockFile &file, std::string &name, int &choice,
                                         bool isLayout, DuplicateQuestion &question,
                                         const std::string &title)
{
    DirectoryInfo *existing = file.VMK_FindRecord(name, isLayout);
    if (existing == nullptr)
        return {DuplicateOutcome::Proceed, nullptr};
    // Answers 5 to 7 from an earlier clash are reused without asking. Values 0 to 4 ask again.
    if (choice < kDuplicateAddAll) {
        choice = question.ask(DuplicateQuestionText(name, isLayout), title);
        // Anything outside 1..7, and Cancel itself, is stored as Cancel in choice, so the caller
        // can see that the run has ended; for example, 0 or 8 gives Stop.
        if (choice < kDuplicateAdd || choice > kDuplicateSkipAll || choice == kDuplicateCancel) {
            choice = kDuplicateCancel;
            return {DuplicateOutcome::Stop, nullptr};
        }
    }
    switch (choice) {
    case kDuplicateReplace:
    case kDuplicateReplaceAll:
        return {DuplicateOutcome::Proceed, existing};
    case kDuplicateAdd:
    case kDuplicateAddAll:
        // The candidate test looks only at records of the same kind, so a layout name never
        // clashes with a photo name.
        name = UniqueCounterName(name, [&](std::string_view candidate) {
            return file.VMK_FindRecord(candidate, isLayout) != nullptr;
        });
        return {DuplicateOutcome::Proceed, nullptr};
    // Only Skip and SkipAll (3 and 7) can reach here, since Cancel has already returned.
    default:
        return {DuplicateOutcome::Skip, nullptr};
    }
}

std::string ReplacementName(const BlockFile &file, std::string_view name, bool isLayout)
{
    // Readable on purpose: if the program stops between the two steps, both photos are there
    // and the user can tell which is which.
    std::string candidate = std::string(name) + " (replacing)";
    // Tries "name (replacing)", then "name (replacing 2)", "name (replacing 3)" and so on, until
    // no record of that kind has the name.
    for (int n = 2; file.VMK_FindRecord(candidate, isLayout) != nullptr; ++n)
        candidate = std::string(name) + " (replacing " + std::to_string(n) + ")";
    return candidate;
}

bool ReplaceRecord(BlockFile &file, DirectoryInfo *old, DirectoryInfo &replacement,
                   const std::string &name, const std::function<void(DirectoryInfo &)> &removing,
                   std::string &error)
{
    if (old != nullptr) {
        if (removing)
            removing(*old);
        // When the old record cannot be deleted, the replacement is deleted too, so only the old
        // record remains under the name.
        if (!file.VMK_DeleteRecord(old)) {
            error = file.lastError();
            file.VMK_DeleteRecord(&replacement);
            return false;
        }
    }
    // This runs after the old record is gone, so the name is free when the replacement takes it.
    // When there is no old record, only the rename is done.
    if (!file.SetStringAttribute(kFileNameAttribute, name, replacement, true)) {
        error = file.lastError();
        return false;
    }
    return true;
}

} // namespace vmk
