/*
 * Holds the fixed table of main-window commands and answers lookups and enabling questions against
 * it. FindCommand maps an id to the entry whose id..lastId range holds it. RuleAllows tests an
 * entry's Need bits against a CommandState, and IsCommandEnabled chains the two. MenuLabel cuts
 * the key part from an entry's text. The table is a namespace-scope constexpr array, so the
 * pointers and string views handed out stay valid for the whole run.
 */
#include "shell/CommandTable.h"

#include <array>

namespace vmk {
namespace {

using namespace cmd;

// One-letter aliases keep the rule masks short: O | W | C requires an open, writable catalogue
// with a current photo.
constexpr std::uint32_t O = kOpen;
constexpr std::uint32_t W = kWritable;
constexpr std::uint32_t C = kCurrent;
constexpr std::uint32_t I = kItems;

// FindCommand scans these entries in order and the first range holding an id wins. An entry with
// lastId above id, such as kRecentFirst..kRecentLast or kFilterFirst..kFilterLast, stands for a
// whole run of ids under one rule. A later entry whose range overlaps an earlier one is never
// found for the shared ids.
constexpr std::array kTable = {
    CommandEntry{kNewDatabase, kNewDatabase, "&New Database...\tCtrl+N", "Ctrl+N", kAlways, {}},
    CommandEntry{
        kOpenDatabase, kOpenDatabase, "&Open Existing Database...\tCtrl+O", "Ctrl+O", kAlways, {}},
    CommandEntry{kDatabaseProperties, kDatabaseProperties, "Database Properties...", {}, O, {}},
    CommandEntry{kImportDatabase, kImportDatabase, "Import Database...", {}, O | W, {}},
    CommandEntry{kImportPhotoFiles, kImportPhotoFiles, "Import Photo Files...", {}, O | W, {}},
    CommandEntry{kAcquire, kAcquire, "Acquire Photo...", {}, O | W, {}},
    CommandEntry{kSelectSource, kSelectSource, "Select Source...", {}, O | W, {}},
    CommandEntry{kExportDatabase, kExportDatabase, "Export Database...", {}, O | W | I, {}},
    CommandEntry{kExportSelected, kExportSelected, "Export Selected Photos", {}, O | C, {}},
    CommandEntry{kPrintSetup, kPrintSetup, "P&rint Setup...", {}, O | I | kNotLayout, {}},
    CommandEntry{kPrintReport, kPrintReport, "Design and Print Report...", {}, O | I, {}},
    CommandEntry{kPrintLayout,
                 kPrintLayout,
                 "Design and Print Layout...",
                 {},
                 O | I | kNotLayout | kNotEmbedded,
                 {}},
    CommandEntry{
        kPrintPhotos, kPrintPhotos, "Print Selected &Photos...\tCtrl+P", "Ctrl+P", O | I, {}},
    CommandEntry{kRecentFirst, kRecentLast, "", {}, kRecent, {}},
    CommandEntry{kExit, kExit, "E&xit VMK", {}, kAlways, {}},
    CommandEntry{kCopy, kCopy, "&Copy\tCtrl+C", "Ctrl+C;Ctrl+Ins", O | C, {}},
    CommandEntry{kPaste, kPaste, "Paste\tCtrl+V", "Ctrl+V", O | W | kClipboardFiles, {}},
    CommandEntry{kDelete, kDelete, "Delete\tDelete", "Del", O | W | C, {}},
    CommandEntry{kSelectAll, kSelectAll, "Select All", {}, O | I, {}},
    CommandEntry{kEditInformation,
                 kEditInformation,
                 "Edit Photo Information\tCtrl+E",
                 "Ctrl+E",
                 O | W | C,
                 {}},
    CommandEntry{kEditCurrentPhoto,
                 kEditCurrentPhoto,
                 "Edit Current Photo\tCtrl+I",
                 "Ctrl+I",
                 O | W | C,
                 {}},
    CommandEntry{kEditOriginalPhoto,
                 kEditOriginalPhoto,
                 "Edit Original Photo\tCtrl+R",
                 "Ctrl+R",
                 O | W | C,
                 {}},
    CommandEntry{kEditColumnFirst, kEditColumnLast, "Edit ", {}, O | W | I, {}},
    CommandEntry{kToolbar, kToolbar, "&Toolbar", {}, kAlways, {}},
    CommandEntry{kStatusBar, kStatusBar, "&Status Bar", {}, kAlways, {}},
    CommandEntry{kSmallThumbnails, kSmallThumbnails, "Small Thumbnails", {}, O, {}},
    CommandEntry{kLargeThumbnails, kLargeThumbnails, "Large Thumbnails", {}, O, {}},
    CommandEntry{kSmallWithColumns, kSmallWithColumns, "Small Thumbnail w / Columns", {}, O, {}},
    CommandEntry{kLargeWithColumns, kLargeWithColumns, "Large Thumbnail w / Columns", {}, O, {}},
    CommandEntry{kViewOriginal, kViewOriginal, "View Original Photo", {}, O | C, {}},
    CommandEntry{kSlideShow, kSlideShow, "Start Slide Show\t+", "+", O | I, {}},
    CommandEntry{kPhotoProperties, kPhotoProperties, "Photo Properties", {}, O | C, {}},
    CommandEntry{kHideSelection,
                 kHideSelection,
                 "Hide Selection(s)\tCtrl+H",
                 "Ctrl+H",
                 O | kCurrentOrItems,
                 {}},
    CommandEntry{kFilterFirst, kFilterLast, "Filter by ", {}, O | I, {}},
    CommandEntry{
        kSwapHidden, kSwapHidden, "Swap Hidden With Selected\tCtrl+S", "Ctrl+S", O | I, {}},
    CommandEntry{kUndoFilters, kUndoFilters, "Undo All Filters", {}, O, {}},
    CommandEntry{kToolbarFilter, kToolbarFilter, "Filter", {}, O | I, {}},
    CommandEntry{kRecordSound, kRecordSound, "&Record/Edit", {}, O | W | C, {}},
    CommandEntry{kPlaySound, kPlaySound, "&Play", {}, O | kSound, {}},
    CommandEntry{kStopSound, kStopSound, "&Stop", {}, O | kSound, {}},
    CommandEntry{kImportSound, kImportSound, "&Import Sound File", {}, O | W | C, {}},
    CommandEntry{kDeleteSound, kDeleteSound, "Delete Sound File", {}, O | W | kSound, {}},
    CommandEntry{kEmail, kEmail, "e-Mail Photo ", {}, kMail | O | I | kNotLayout, {}},
    CommandEntry{kPublish, kPublish, "Publish HTML Pages...", {}, O | W | I, {}},
    CommandEntry{kExternalCurrent,
                 kExternalCurrent,
                 "Using Current Photo",
                 {},
                 O | W | C,
                 "Invoke default external editor"},
    CommandEntry{kExternalOriginal, kExternalOriginal, "Using Original Photo", {}, O | W | C, {}},
    CommandEntry{kCreateCd, kCreateCd, "Create CD ROM...", {}, O | W | I, {}},
    CommandEntry{
        kVerify, kVerify, "Verify Database", {}, O | I, "Verify Database integrity with full scan"},
    CommandEntry{kCompact, kCompact, "Compact Database", {}, O | W | I, "Compact the database"},
    CommandEntry{kRecover,
                 kRecover,
                 "Recover damaged database...",
                 {},
                 kAlways,
                 "Recover information and photos from damage database (if possible)"},
    CommandEntry{kConvertV3,
                 kConvertV3,
                 "",
                 {},
                 kAlways,
                 "Convert Version 3 database to Version 4 database"},
    CommandEntry{kOptions, kOptions, "&Options", {}, kAlways, {}},
    CommandEntry{kHelp, kHelp, "&Help Topics", "F1", kAlways, {}},
    CommandEntry{kLicence, kLicence, "End User License Agreement", {}, kAlways, {}},
    CommandEntry{kAbout, kAbout, "&About VMK", {}, kAlways, {}},
};

} // namespace

// Exposes the whole array read-only. Its entry count is fixed at compile time.
std::span<const CommandEntry> CommandTable()
{
    return kTable;
}

// Linear search; returns nullptr when no range holds the id. For an id inside
// kEditColumnFirst..kEditColumnLast it returns the single entry whose id is kEditColumnFirst.
const CommandEntry *FindCommand(int id)
{
    for (const CommandEntry &entry : kTable) {
        if (id >= entry.id && id <= entry.lastId)
            return &entry;
    }
    return nullptr;
}

// Each set bit is one condition, and the first unmet condition returns false. A mask of zero
// (kAlways) passes every test. For example, O | W | C with open and current set but writable false
// fails at the writable test.
bool RuleAllows(std::uint32_t needs, const CommandState &state)
{
    const auto requires_ = [needs](Need need) {
        return (needs & need) != 0;
    };
    if (requires_(kOpen) && !state.open)
        return false;
    if (requires_(kWritable) && !state.writable)
        return false;
    if (requires_(kCurrent) && !state.current)
        return false;
    if (requires_(kItems) && !state.items)
        return false;
    // These two bits are inverted: they block the command when the state flag is set, rather than
    // when it is missing.
    if (requires_(kNotLayout) && state.layout)
        return false;
    if (requires_(kNotEmbedded) && state.embedded)
        return false;
    if (requires_(kSound) && !state.sound)
        return false;
    if (requires_(kMail) && !state.mail)
        return false;
    // The only bit met by either of two fields. Hide Selection is allowed with a current photo or
    // with a non-empty list.
    if (requires_(kCurrentOrItems) && !(state.current || state.items))
        return false;
    if (requires_(kRecent) && !state.recent)
        return false;
    if (requires_(kClipboardFiles) && !state.clipboardFiles)
        return false;
    return true;
}

// An unknown id yields nullptr and false before any rule is read.
bool IsCommandEnabled(int id, const CommandState &state)
{
    const CommandEntry *entry = FindCommand(id);
    return entry != nullptr && RuleAllows(entry->needs, state);
}

// find gives npos when there is no tab, and substr(0, npos) keeps the whole text. "&Copy\tCtrl+C"
// gives "&Copy", with the mnemonic ampersand kept.
std::string_view MenuLabel(const CommandEntry &entry)
{
    return entry.text.substr(0, entry.text.find('\t'));
}

} // namespace vmk
