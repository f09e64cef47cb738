#pragma once

// The edited picture's history. Nothing of earlier states is kept but the operations: the done
// list, applied in order to the start picture, gives the current picture; the undone list holds
// what undo took back, the next one to redo at its end. A group is an operation with step 0 and
// the operations with steps 1, 2, ... after it; the menus list groups, undo and redo move them
// whole.

#include "editor/EditOperation.h"
#include "images/CIDImage.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vmk::editor {

struct HistoryItem
{
    std::size_t index; // into the done list (undo) or the undone list (redo)
    std::string name;
    friend bool operator==(const HistoryItem &, const HistoryItem &) = default;
};

class EditSession
{
public:
    // Loads the start picture into the given image; false (with a message) when it cannot.
    using Reload = std::function<bool(CIDImage &image, std::string &message)>;
    using Apply = std::function<CodecError(const EditOperation &, CIDImage &)>;
    using Status = std::function<void(const std::string &text)>;

    // image is the edited picture, already holding the start picture.
    EditSession(CIDImage &image, Reload reload, Apply apply);

    void setStatus(Status status) { m_status = std::move(status); }

    // Appends an operation that has been applied to the picture; drops the undone list.
    void AddOperation(EditOperation operation);
    // Takes back done-list entries index..end and rebuilds the picture from the start picture.
    // When the start picture cannot be reloaded, the picture and both lists stay as they were.
    bool UndoTo(std::size_t index);
    // Re-applies undone-list entries from its end down to index, and the rest of that group.
    bool RedoTo(std::size_t index);
    // Applies done-list entries start..end to the picture; start 0 first reloads the start
    // picture (into a separate image, so a failed reload changes nothing).
    bool ReplayHistory(std::size_t start);
    void ClearHistory();
    // Deletes the done list's entries from index on, without touching the picture: a panel
    // takes back the steps of its visit, whose effect only its preview showed.
    void DropFrom(std::size_t index);

    // Newest group first, as the undo and redo buttons' menus show them.
    std::vector<HistoryItem> UndoMenu() const;
    std::vector<HistoryItem> RedoMenu() const;

    const std::vector<EditOperation> &done() const { return m_done; }
    const std::vector<EditOperation> &undone() const { return m_undone; }
    bool isModified() const { return !m_done.empty(); }
    const std::string &lastError() const { return m_lastError; }

private:
    void applyFrom(std::size_t start, CIDImage &image);

    CIDImage &m_image;
    Reload m_reload;
    Apply m_apply;
    Status m_status;
    std::vector<EditOperation> m_done;
    std::vector<EditOperation> m_undone;
    std::string m_lastError;
};

// The steps one visit of a multi-step panel adds to the history: Cancel and Reset take them all
// back, "Undo last operation" the last one.
class PanelVisit
{
public:
    explicit PanelVisit(EditSession &session)
        : m_session(session)
        , m_start(session.done().size())
    { }

    // Appends the visit's next step: step 0 for its first, then 1, 2, ...
    void addStep(EditOperation operation);
    void dropAll() { m_session.DropFrom(m_start); }
    // Whether a step is left afterwards (the button stays enabled).
    bool undoLastStep();
    bool hasSteps() const { return m_session.done().size() > m_start; }

private:
    EditSession &m_session;
    std::size_t m_start;
};

// "Replaying 2 - Crop Photo operation # 1": the status text while a group's step is replayed.
std::string ReplayText(int group, const std::string &name, int step);

} // namespace vmk::editor
