#pragma once

// Exporting photos (and print layouts) of the open catalogue into another catalogue file, and
// importing every photo and layout of another catalogue file into the open one. Each run opens
// the other catalogue for the exchange alone (no settings mirrored, no value lists built), asks
// its questions and shows its messages through the prompt, reports each record to the progress
// and reads Cancel from it between records. The windows and vmktool share these runs.

#include "catalogue/exchange/CopyRecord.h"
#include "platform/BlockDevice.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vmk {

class Catalogue;
class DirectoryInfo;
class DuplicateQuestion;
class Progress;
class UserPrompt;

inline constexpr std::string_view kExportDatabaseTitle = "Export";
inline constexpr std::string_view kImportDatabaseTitle = "Import";

// What happens to an export target that exists already.
enum class ExistingTarget {
    Ask, // "Database name already exists, select an option: ..." (Yes, No, Cancel)
    Into, // the records are added to it
    Replace, // it is deleted first
};

struct ExportRequest
{
    std::string targetPath;
    ExistingTarget existing = ExistingTarget::Ask;
    CopyChoices choices;
    // The photos to copy, in the order they are copied (the list's order in the program).
    std::vector<DirectoryInfo *> photos;
    int duplicateChoice = 0; // 0 asks at the first clash; 5..7 answer every clash
    // Applied to the target file when it is opened (tests stop its writes with it).
    BlockDevice::WriteHook targetWriteHook;
};

struct ExchangeHooks
{
    // A photo was added to the open catalogue (import): the list may show it.
    std::function<void(DirectoryInfo &)> added;
    // A record of the open catalogue is about to be deleted (replaced on import).
    std::function<void(DirectoryInfo &)> removing;
    // Every record's outcome, in order.
    std::function<void(const CopyResult &, bool isLayout)> recordDone;
};

struct ExchangeResult
{
    bool completed = false; // every record was handled
    bool cancelled = false; // the user stopped it (Cancel in the progress or duplicate dialog)
    std::size_t copied = 0; // replaced ones included
    std::size_t replaced = 0;
    std::size_t skipped = 0;
    std::string error; // the message shown for a failure; empty otherwise
};

// The messages of the runs.
std::string ExistingTargetQuestion();
std::string ExportFailedText(const std::string &targetError, const std::string &sourceError);
std::string ImportFailedText(const std::string &error);

ExchangeResult ExportDatabase(Catalogue &source, const ExportRequest &request, Progress &progress,
                              UserPrompt &prompt, DuplicateQuestion &question,
                              const ExchangeHooks &hooks = {});

// Imports into target, the open catalogue, every photo and layout of the catalogue at
// sourcePath, with every copy choice wanted; then restarts the value lists of the target's
// selection columns and writes its header.
ExchangeResult ImportDatabase(Catalogue &target, const std::string &sourcePath, int duplicateChoice,
                              Progress &progress, UserPrompt &prompt, DuplicateQuestion &question,
                              const ExchangeHooks &hooks = {});

// Photos dragged from another running program: the ones the block names, found by name in the
// catalogue at sourcePath (names it lacks are passed over), copied into target, the open
// catalogue, with every copy choice wanted and one duplicate answer for the whole drop. The
// source is only read and is closed on every path. A failure is shown as DropAbortedText.
ExchangeResult CopyDroppedPhotos(Catalogue &target, const std::string &sourcePath,
                                 std::span<const std::string> names, Progress &progress,
                                 UserPrompt &prompt, DuplicateQuestion &question,
                                 const ExchangeHooks &hooks = {});

std::string DropAbortedText(const std::string &reason);

} // namespace vmk
