#pragma once

// Every user command of the main window: its id, menu text, keys and the rule that enables it.
// Menus, toolbar, keys, the photo list's context menu and double clicks all reach a command
// through this table, so the same rule decides for every source.

#include <cstdint>
#include <span>
#include <string_view>

namespace vmk {

namespace cmd {
inline constexpr int kNewDatabase = 57600;
inline constexpr int kOpenDatabase = 57601;
inline constexpr int kDatabaseProperties = 32857;
inline constexpr int kImportDatabase = 32796;
inline constexpr int kImportPhotoFiles = 32819;
inline constexpr int kAcquire = 131;
inline constexpr int kSelectSource = 32812;
inline constexpr int kExportDatabase = 32795;
inline constexpr int kExportSelected = 32846;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrintReport = 32818;
inline constexpr int kPrintLayout = 32850;
inline constexpr int kPrintPhotos = 57607;
inline constexpr int kRecentFirst = 57616;
inline constexpr int kRecentLast = 57631;
inline constexpr int kExit = 57665;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kDelete = 32797;
inline constexpr int kSelectAll = 57642;
inline constexpr int kEditInformation = 32794;
inline constexpr int kEditCurrentPhoto = 32773;
inline constexpr int kEditOriginalPhoto = 32799;
inline constexpr int kEditColumnFirst = 162;
inline constexpr int kEditColumnLast = 177;
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kSmallThumbnails = 32867;
inline constexpr int kLargeThumbnails = 32869;
inline constexpr int kSmallWithColumns = 32871;
inline constexpr int kLargeWithColumns = 32872;
inline constexpr int kViewOriginal = 32866;
inline constexpr int kSlideShow = 32775;
inline constexpr int kPhotoProperties = 32836;
inline constexpr int kHideSelection = 32800;
inline constexpr int kFilterFirst = 145;
inline constexpr int kFilterLast = 160;
inline constexpr int kSwapHidden = 32862;
inline constexpr int kUndoFilters = 32780;
inline constexpr int kToolbarFilter = 32859;
inline constexpr int kRecordSound = 32821;
inline constexpr int kPlaySound = 32822;
inline constexpr int kStopSound = 32834;
inline constexpr int kImportSound = 32833;
inline constexpr int kDeleteSound = 32832;
inline constexpr int kEmail = 32837;
inline constexpr int kPublish = 32820;
inline constexpr int kExternalCurrent = 32842;
inline constexpr int kExternalOriginal = 32843;
inline constexpr int kCreateCd = 32849;
inline constexpr int kVerify = 32861;
inline constexpr int kCompact = 32844;
inline constexpr int kRecover = 32864;
inline constexpr int kConvertV3 = 32841;
inline constexpr int kOptions = 32810;
inline constexpr int kHelp = 57666;
inline constexpr int kLicence = 32893;
inline constexpr int kAbout = 57664;
inline constexpr int kFilterChooser = 161; // the toolbar's column list, not a command
} // namespace cmd

// What the enabling rules look at.
struct CommandState
{
    bool open = false; // a catalogue is open
    bool writable = false; // ... and not read-only
    bool current = false; // the photo list has a current photo
    bool items = false; // the photo list shows at least one photo
    bool layout = false; // the print layout window replaced the preview pane
    bool embedded = false; // the e-mail message window is in the preview pane
    bool sound = false; // the current photo has a sound clip
    bool mail = false; // sending e-mail is available
    bool recent = false; // the recent-file list has entries
    bool clipboardFiles = false; // the clipboard holds files or shell items
};

// Conditions a rule requires, all of them.
enum Need : std::uint32_t {
    kAlways = 0,
    kOpen = 1u << 0,
    kWritable = 1u << 1,
    kCurrent = 1u << 2,
    kItems = 1u << 3,
    kNotLayout = 1u << 4,
    kNotEmbedded = 1u << 5,
    kSound = 1u << 6,
    kMail = 1u << 7,
    kCurrentOrItems = 1u << 8,
    kRecent = 1u << 9,
    kClipboardFiles = 1u << 10,
};

struct CommandEntry
{
    int id; // the first id of a range
    int lastId; // == id except for the ranges of dynamic entries
    std::string_view text; // menu text; "\t" and what follows name the key
    std::string_view keys; // Qt key sequences separated by ";", empty for none
    std::uint32_t needs; // Need bits
    std::string_view prompt; // status-bar prompt, empty for none
};

std::span<const CommandEntry> CommandTable();
const CommandEntry *FindCommand(int id);
bool RuleAllows(std::uint32_t needs, const CommandState &state);
// False for ids that are not in the table.
bool IsCommandEnabled(int id, const CommandState &state);
// The menu text without the key part after "\t".
std::string_view MenuLabel(const CommandEntry &entry);

} // namespace vmk
