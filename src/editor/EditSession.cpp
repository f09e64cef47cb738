/*
 * Keeps the history as operations only. AddOperation appends to the done list. UndoTo moves
 * entries to the undone list and rebuilds the picture from a freshly reloaded start picture.
 * RedoTo moves entries back and applies just those on top of the current picture. PanelVisit
 * numbers a panel's steps from where its visit began, and drops them again without replaying
 * anything. Both menus list only step-0 entries, keyed by their index.
 */
#include "editor/EditSession.h"

#include <utility>

namespace vmk::editor {
namespace {

std::vector<HistoryItem> GroupsNewestFirst(const std::vector<EditOperation> &list)
{
    std::vector<HistoryItem> items;
    // Walking from the end gives the newest group first. Only step-0 entries are listed, so every
    // index the menu hands back starts a group.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i].step == 0)
            items.push_back({i, list[i].name});
    }
    return items;
}

} // namespace

std::string ReplayText(int group, const std::string &name, int step)
{
    return "Replaying " + std::to_string(group) + " - " + name + " operation # "
        + std::to_string(step + 1);
}

EditSession::EditSession(CIDImage &image, Reload reload, Apply apply)
    : m_image(image)
    , m_reload(std::move(reload))
    , m_apply(std::move(apply))
{ }

void EditSession::AddOperation(EditOperation operation)
{
    m_done.push_back(std::move(operation));
    m_undone.clear();
}

bool EditSession::UndoTo(std::size_t index)
{
    if (index >= m_done.size())
        return true;
    std::vector<EditOperation> taken;
    // taken holds the removed entries newest first.
    for (std::size_t i = m_done.size(); i-- > index;)
        taken.push_back(std::move(m_done[i]));
    m_done.resize(index);
    // On failure the entries go back in their old order, and the undone list has not been touched
    // yet.
    if (!ReplayHistory(0)) {
        // Put them back as they were: the picture still shows them.
        for (auto it = taken.rbegin(); it != taken.rend(); ++it)
            m_done.push_back(std::move(*it));
        return false;
    }
    // Pushing newest first leaves the oldest taken entry at the undone list's end, where RedoTo
    // takes its first entry.
    for (EditOperation &operation : taken)
        m_undone.push_back(std::move(operation));
    return true;
}

bool EditSession::RedoTo(std::size_t index)
{
    if (index >= m_undone.size())
        return true;
    const std::size_t start = m_done.size();
    while (m_undone.size() > index) {
        m_done.push_back(std::move(m_undone.back()));
        m_undone.pop_back();
    }
    // Carries on past index through entries with step other than 0, so the whole group comes back.
    while (!m_undone.empty() && m_undone.back().step != 0) {
        m_done.push_back(std::move(m_undone.back()));
        m_undone.pop_back();
    }
    // Only the moved entries are applied, on top of the current picture. A start of 0 (an empty
    // done list) reloads the start picture first.
    return ReplayHistory(start);
}

bool EditSession::ReplayHistory(std::size_t start)
{
    // Entries from start on are applied directly to the edited picture, and this path always
    // reports success.
    if (start != 0) {
        applyFrom(start, m_image);
        return true;
    }
    CIDImage startPicture;
    std::string message;
    if (!m_reload(startPicture, message)) {
        m_lastError = message;
        return false;
    }
    applyFrom(0, startPicture);
    // The edited picture is replaced only after the reload has succeeded and every entry has been
    // applied.
    m_image.TakeFrom(startPicture);
    return true;
}

void EditSession::applyFrom(std::size_t start, CIDImage &image)
{
    // Group numbers count step-0 entries from start, so they begin at 1 for every replay.
    int group = 0;
    for (std::size_t i = start; i < m_done.size(); ++i) {
        const EditOperation &operation = m_done[i];
        if (operation.step == 0)
            ++group;
        if (m_status)
            m_status(ReplayText(group, operation.name, operation.step));
        // A failure of the picture layer leaves the picture as it was; the rest still applies.
        m_apply(operation, image);
    }
    if (m_status)
        m_status("Ready");
}

void EditSession::ClearHistory()
{
    m_done.clear();
    m_undone.clear();
}

void EditSession::DropFrom(std::size_t index)
{
    if (index < m_done.size())
        m_done.resize(index);
}

void PanelVisit::addStep(EditOperation operation)
{
    // The step is the number of entries this visit has already added, so the first step gets 0.
    operation.step = static_cast<int>(m_session.done().size() - m_start);
    m_session.AddOperation(std::move(operation));
}

bool PanelVisit::undoLastStep()
{
    if (hasSteps())
        m_session.DropFrom(m_session.done().size() - 1);
    return hasSteps();
}

std::vector<HistoryItem> EditSession::UndoMenu() const
{
    return GroupsNewestFirst(m_done);
}

std::vector<HistoryItem> EditSession::RedoMenu() const
{
    return GroupsNewestFirst(m_undone);
}

} // namespace vmk::editor
