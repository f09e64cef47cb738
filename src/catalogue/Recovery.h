#pragma once

// Recovery of a damaged catalogue: the input file is only read, never written. Its header gives
// the columns and options, then every block of the file is scanned for directory blocks and every
// record whose chains pass the checks is copied into a new catalogue. What happens goes to two
// lists of lines, the status lines and the error lines, as it happens.

#include "platform/BlockDevice.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vmk {

class Progress;
class SettingsStore;
class UserPrompt;

// Where the lines go: the recovery window's two lists, or a tool's output.
class RecoveryLists
{
public:
    virtual ~RecoveryLists() = default;
    virtual void status(const std::string &line) = 0;
    virtual void error(const std::string &line) = 0;
};

enum class RecoveryResult {
    Completed, // every block was scanned (the error lines tell what could not be copied)
    Stopped, // one of the stops: no input, not a catalogue, no output, columns refused
    Cancelled, // the user asked to stop; the output holds what was copied so far
};

struct RecoveryCounts
{
    std::size_t photos = 0;
    std::size_t layouts = 0;
    std::size_t errors = 0;
};

// Recovers input into a new catalogue at output (which must not exist). The question about
// default columns goes through prompt; settings give the defaults and are never changed.
// Cancel (progress.cancelled) is tested before every block and every directory entry. The
// output is written as RecoveryWorkPath(output) and takes its name once it is whole on the
// disk; when a write to it fails, nothing is kept. outputFault stands in for a crash while the
// output is written (tests).
RecoveryResult VMK_RecoverDatabase(const std::string &input, const std::string &output,
                                   RecoveryLists &lists, UserPrompt &prompt,
                                   SettingsStore &settings, Progress &progress,
                                   RecoveryCounts *counts = nullptr,
                                   std::shared_ptr<BlockDevice::FaultPoint> outputFault = {});

// Where a recovery writes its output until it is whole; a stopped run may leave it behind.
std::string RecoveryWorkPath(const std::string &output);

// A text from a damaged file as shown in the lists: line breaks and tabs become spaces, other
// control characters are removed.
std::string ShownText(std::string_view text);

inline constexpr std::string_view kRecoveryColumnQuestion =
    "Could not recover column information\nDo you wish to use \"Classic\" database default "
    "columns?\n\nIf you select \"No\", no photo information will be recovered.\nIf you select "
    "\"Yes\", recovery of information will be attempted but may not be successful.";

} // namespace vmk
