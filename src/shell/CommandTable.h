#pragma once

// Every user command of the main window: its id, menu text, keys and the rule that enables it.
// Menus, toolbar, keys, the photo list's context menu and double clicks all reach a command
// through this table, so the same rule decides for every source.

#include "platform/CommandIds.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vmk {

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
    bool clipboardFiles = false; // the clipboard holds what Paste takes: files, photos, a picture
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
