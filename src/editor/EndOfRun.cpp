/*
 * Decides how an editing run ends for each way out: whether the modified question is asked, which
 * save follows and the result code. After a failed host load, no save runs and the result is
 * always 2.
 */
#include "editor/EndOfRun.h"

namespace vmk::editor {

bool AsksBeforeLeaving(RunExit exit, const RunState &state)
{
    return (exit == RunExit::Exit || exit == RunExit::CloseBox) && state.loaded && state.modified;
}

RunEnd EndOfRun(RunExit exit, const RunState &state, PromptAnswer answer)
{
    const SaveCall ownSave = state.hostMode ? SaveCall::Host : SaveCall::File;
    const bool hostHasNothing = state.hostMode && state.hostLoadFailed;
    switch (exit) {
    case RunExit::SaveAndExit:
        if (hostHasNothing)
            return {true, SaveCall::None, 2};
        // The host save runs only when there is something to give back; for example, an unmodified
        // photo without useOriginal ends with no save and result 1.
        return {true, state.modified || state.useOriginal ? SaveCall::Host : SaveCall::None, 1};
    case RunExit::CancelAndExit:
        return {true, SaveCall::None, 2};
    case RunExit::Exit:
    case RunExit::CloseBox: {
        SaveCall save = SaveCall::None;
        if (AsksBeforeLeaving(exit, state)) {
            // A default-constructed RunEnd has ends false, so Cancel keeps the window open.
            if (answer == PromptAnswer::Cancel)
                return {};
            if (answer == PromptAnswer::Yes)
                save = exit == RunExit::Exit ? SaveCall::File : ownSave;
        }
        if (hostHasNothing)
            return {true, SaveCall::None, 2};
        return {true, save, exit == RunExit::Exit ? 2 : 1};
    }
    case RunExit::Enter:
    case RunExit::Escape:
        return {};
    }
    return {};
}

} // namespace vmk::editor
