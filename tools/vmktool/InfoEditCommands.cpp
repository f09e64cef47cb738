/*
 * Implements apply, rename-item and rename, which change photo information in a catalogue opened
 * for writing through ToolCatalogue. Each command checks what it can before opening the file, then
 * looks up its column or photo by name and fails with a message when it is missing. apply turns
 * MODE and VALUE into a single ColumnChange, finds every named photo before changing any of them,
 * and applies the change to all of them together. rename-item turns OLD into the stored entry form
 * and NEW into a checked item before renaming that item across the catalogue. Every command prints
 * how many photos changed.
 */
#include "InfoEditCommands.h"

#include "ToolSupport.h"
#include "catalogue/DateTimeFormat.h"
#include "infoedit/ColumnChange.h"
#include "infoedit/PhotoName.h"
#include "infoedit/SelectionItems.h"
#include "platform/Progress.h"

#include <iostream>
#include <unordered_set>

namespace vmktool {
namespace {

// Arity::Many lets NAME repeat; with four fixed arguments in front, the names start at args[4].
constexpr Positional kApply[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"COLUMN", "the column's name"},
    {"MODE",
     "replace, add, delete (selection columns) or increment (date columns); text columns "
     "take replace and add"},
    {"VALUE",
     "display text as \"set\" reads it; an increment as \"[+|-]m/d/y [+|-]h:mm[:ss]\", the "
     "year a count of years"},
    {"NAME", "the photos' names; \"-\" reads names from standard input, one a line", Arity::Many}};
constexpr Positional kRenameItem[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"COLUMN", "a selection column's name"},
    {"OLD", "the item; two fields as \"field 1|field 2\""},
    {"NEW", "its new text; \"\" removes the item from every photo"}};
constexpr Positional kRename[] = {{"FILE", "the catalogue file (.vmk)"},
                                  {"OLD", "the photo's name"},
                                  {"NEW", "its new name, which no other photo may have"}};

void PrintChanged(const Invocation &invocation, std::size_t count)
{
    invocation.out << "photos changed: " << count << '\n';
}

// The names of the command line, "-" replaced by the lines of standard input, each once.
std::vector<std::string> PhotoNames(std::span<const std::string> args)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    // Keeps the first occurrence of each name, in order. For example, the arguments a, -, a with
    // input lines b and a give a, b.
    const auto take = [&](const std::string &name) {
        if (seen.insert(name).second)
            names.push_back(name);
    };
    for (const std::string &arg : args) {
        if (arg != "-") {
            take(arg);
            continue;
        }
        // Reads standard input to its end, so a second "-" adds nothing. A trailing carriage
        // return is dropped so CRLF lines match, and blank lines are ignored.
        for (std::string line; std::getline(std::cin, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                take(line);
        }
    }
    return names;
}

// "field 1|field 2" as a list entry of column (field 1, a newline, field 2): as written for an
// item the photos hold, which may be one the rules would refuse today.
std::string ExistingEntry(const vmk::ColumnDefinition &column, std::string_view text)
{
    // A one-field column keeps OLD as typed, bars included. For two fields only the first bar
    // splits, so "a|b|c" becomes a, a newline, b|c; text with no bar becomes the text plus a
    // newline, meaning an empty second field.
    if (!column.isTwoField())
        return std::string(text);
    const std::size_t bar = text.find('|');
    return bar == std::string_view::npos
        ? std::string(text).append("\n")
        : std::string(text.substr(0, bar)).append("\n").append(text.substr(bar + 1));
}

// A new item, checked by the rules of the edit-item dialog.
vmk::ItemEntry NewEntry(const vmk::ColumnDefinition &column, std::string_view text)
{
    // In a one-field column bar stays npos, so the whole text is the first field and the second is
    // empty. The refusal in the result carries any objection to the item.
    const std::size_t bar = column.isTwoField() ? text.find('|') : std::string_view::npos;
    return vmk::EditedItemEntry(column, text.substr(0, bar),
                                bar == std::string_view::npos ? std::string_view()
                                                              : text.substr(bar + 1));
}

const vmk::ColumnDefinition *FindColumn(const Invocation &invocation,
                                        const vmk::Catalogue &catalogue, const std::string &name)
{
    const vmk::ColumnDefinition *column = catalogue.findColumn(name);
    if (column == nullptr)
        invocation.err << "vmktool: no column named \"" << name << "\"\n";
    return column;
}

} // namespace

std::span<const Positional> ApplyPositionals()
{
    return kApply;
}

std::span<const Positional> RenameItemPositionals()
{
    return kRenameItem;
}

std::span<const Positional> RenamePositionals()
{
    return kRename;
}

int ApplyColumn(const Invocation &invocation)
{
    const auto &args = invocation.args;
    // MODE is checked before the catalogue is opened, so a misspelt mode touches no file.
    const std::optional<vmk::ChangeMode> mode = vmk::ChangeModeNamed(args[2]);
    if (!mode) {
        invocation.err << "vmktool apply: MODE is replace, add, delete or increment, not \""
                       << args[2] << "\"\n";
        return kExitUsage;
    }
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, args[0], Access::Write))
        return kExitFailed;
    const vmk::ColumnDefinition *column = FindColumn(invocation, open.catalogue, args[1]);
    if (column == nullptr)
        return kExitFailed;
    // A mode that the column's type does not offer is a usage error, not a failure.
    if (!vmk::ColumnOffers(column->type, *mode)) {
        invocation.err << "vmktool apply: the column \"" << column->name << "\""
                       << vmk::ColumnTypeName(column->type) << " does not take " << args[2] << '\n';
        return kExitUsage;
    }
    vmk::ColumnChange change;
    std::string error;
    // VALUE is parsed once, against the column and the current year, before any photo is looked
    // up.
    if (!vmk::ParseColumnChange(*column, *mode, args[3], vmk::CurrentYear(), change, error))
        return ReportFailure(invocation, "cannot read the value", error);
    // Every name is found before any photo changes.
    std::vector<vmk::DirectoryInfo *> photos;
    // Names come from args[4] onward. A single missing name ends the command with nothing changed.
    for (const std::string &name : PhotoNames(std::span(args).subspan(4))) {
        vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, name);
        if (photo == nullptr)
            return kExitFailed;
        photos.push_back(photo);
    }
    vmk::SilentProgress progress;
    // The one change is passed as a one-element span. Photos changed before a failure are still
    // counted and printed, and failedPhoto is read only when error is set.
    const vmk::ApplyResult result =
        vmk::ApplyColumnChanges(open.file, photos, std::span(&change, 1), progress);
    PrintChanged(invocation, result.changed);
    if (!result.error.empty())
        return ReportFailure(invocation, result.failedPhoto->name, result.error);
    return kExitOk;
}

int RenameItemEverywhere(const Invocation &invocation)
{
    const auto &args = invocation.args;
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, args[0], Access::Write))
        return kExitFailed;
    const vmk::ColumnDefinition *column = FindColumn(invocation, open.catalogue, args[1]);
    if (column == nullptr)
        return kExitFailed;
    if (!column->isSelection()) {
        invocation.err << "vmktool rename-item: the column \"" << column->name << "\" ("
                       << vmk::ColumnTypeName(column->type) << ") holds no items\n";
        return kExitUsage;
    }
    // Both entries are built before the checks run. An empty OLD, or any OLD that turns into just
    // a newline, such as "|" in a two-field column, names no item and is a usage error.
    const std::string from = ExistingEntry(*column, args[2]);
    const vmk::ItemEntry to = NewEntry(*column, args[3]);
    if (args[2].empty() || from == "\n") {
        invocation.err << "vmktool rename-item: OLD names no item\n";
        return kExitUsage;
    }
    // NEW is checked only after OLD has passed; an empty NEW is passed on to RenameItem.
    if (!to.refusal.empty())
        return ReportFailure(invocation, "cannot use the new item", to.refusal);
    vmk::SilentProgress progress;
    const vmk::ItemRenameResult result =
        vmk::RenameItem(open.catalogue, *column, from, to.entry, progress);
    PrintChanged(invocation, result.changed);
    if (!result.error.empty())
        return ReportFailure(invocation, "Error updating information - EditSelectionField routine",
                             result.error);
    return kExitOk;
}

int RenamePhotoCommand(const Invocation &invocation)
{
    const auto &args = invocation.args;
    ToolCatalogue open(invocation.err);
    if (!open.openFile(invocation, args[0], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, args[1]);
    if (photo == nullptr)
        return kExitFailed;
    // Renaming a photo to its own name still goes through RenamePhoto, but it is reported as zero
    // photos changed.
    const bool renamed = args[1] != args[2];
    std::string error;
    if (!vmk::RenamePhoto(open.file, *photo, args[2], error))
        return ReportFailure(invocation, "cannot rename " + args[1], error);
    PrintChanged(invocation, renamed ? 1 : 0);
    return kExitOk;
}

} // namespace vmktool
