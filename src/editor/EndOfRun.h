#pragma once

// How an editing run ends: for each way out, whether the modified question comes first, which
// save runs and what DoImageEdit returns.

#include "platform/UserPrompt.h"

#include <string_view>

namespace vmk::editor {

inline constexpr std::string_view kModifiedBeforeExit =
    "Photo has been modified.\nSave photo before exiting?";

enum class RunExit {
    SaveAndExit, // host mode
    CancelAndExit, // host mode
    Exit, // standalone mode
    CloseBox,
    Enter, // the dialog's own OK
    Escape, // the dialog's Cancel
};

struct RunState
{
    bool hostMode = false;
    bool hostLoadFailed = false; // the load before the window gave no picture
    bool loaded = false;
    bool modified = false; // the done list is not empty
    bool useOriginal = false;
};

enum class SaveCall { None, Host, File };

struct RunEnd
{
    bool ends = false; // false: the window stays open
    SaveCall save = SaveCall::None;
    int result = 2;
    friend bool operator==(const RunEnd &, const RunEnd &) = default;
};

// Whether leaving this way asks kModifiedBeforeExit (Yes, No, Cancel) first.
bool AsksBeforeLeaving(RunExit exit, const RunState &state);

// The end of the run; answer is the reply to the question when it was asked. After a failed host
// load the save export is never called and the run ends with 2: the catalogue has nothing new.
RunEnd EndOfRun(RunExit exit, const RunState &state, PromptAnswer answer = PromptAnswer::No);

} // namespace vmk::editor
