// "vmktool filter": the filters of the photo list on every photo of a catalogue, each on what the
// ones before it kept, as the list applies them one after another.

#include "FilterCommands.h"

#include "ToolSupport.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/PhotoValues.h"
#include "views/PhotoFilter.h"

#include <optional>

namespace vmktool {
namespace {

// The filter options may repeat, and their uses run in the order given on the line. predicate
// reads two words for --name and three for the others; --swap may also repeat, and --count changes
// only what is printed.
constexpr Option kFilterOptions[] = {
    {"--date",
     "COLUMN FROM TO",
     "keep the photos dated FROM to TO in a date column (yy, yyyy, mm/yy, mm/yyyy, mm/dd/yy or "
     "mm/dd/yyyy; \"\" for none; both \"\": the undated photos)",
     true,
     {},
     {},
     3},
    {"--items",
     "COLUMN MATCH ITEMS",
     "keep the photos with any, all or none of ITEMS in a selection column (items separated by "
     "\";\", two fields by \"|\")",
     true,
     {},
     {},
     3},
    {"--text",
     "COLUMN MATCH TEXT",
     "keep the photos whose text in a text column holds any or all of the words of TEXT, or the "
     "phrase",
     true,
     {},
     {},
     3},
    {"--name",
     "MATCH TEXT",
     "keep the photos whose name begins with, contains or excludes TEXT",
     true,
     {},
     {},
     2},
    {"--swap", "", "keep the photos not kept so far instead", true},
    {"--count", "", "print only the number of photos kept"},
};

// Finds a word in a table of word and match pairs by exact, case-sensitive comparison; returns
// nothing when the word is absent.
template<typename Match, std::size_t N>
std::optional<Match> MatchNamed(const std::string &name,
                                const std::pair<std::string_view, Match> (&table)[N])
{
    for (const auto &[word, match] : table) {
        if (name == word)
            return match;
    }
    return std::nullopt;
}

constexpr std::pair<std::string_view, vmk::ItemMatch> kItemMatches[] = {
    {"any", vmk::ItemMatch::Any}, {"all", vmk::ItemMatch::All}, {"none", vmk::ItemMatch::None}};
constexpr std::pair<std::string_view, vmk::TextMatch> kTextMatches[] = {
    {"any", vmk::TextMatch::AnyWord},
    {"all", vmk::TextMatch::AllWords},
    {"phrase", vmk::TextMatch::Phrase}};
constexpr std::pair<std::string_view, vmk::NameMatch> kNameMatches[] = {
    {"begins", vmk::NameMatch::Begins},
    {"contains", vmk::NameMatch::Contains},
    {"excludes", vmk::NameMatch::Excludes}};

// The chosen items as the list stores them: single items, or field 1, "\n", field 2.
bool ChosenItems(const std::string &text, const vmk::ColumnDefinition &column,
                 std::vector<std::string> &items, std::string &error)
{
    // The text is first parsed into the column's stored value (given the current year), then
    // walked item by item, so each item matches what the list itself stores.
    std::vector<std::uint8_t> value;
    if (!vmk::ParseValueText(text, column, vmk::CurrentYear(), value, error))
        return false;
    vmk::ForEachListItem(value, column.isTwoField(),
                         [&](std::string_view first, std::string_view second) {
                             std::string item(first);
                             // In a two-field column each item becomes the first field, a newline,
                             // then the second; single-field items are kept as they are.
                             if (column.isTwoField())
                                 item.append("\n").append(second);
                             items.push_back(std::move(item));
                         });
    return true;
}

// Turns each use of a filter option into a predicate over one catalogue's columns. It holds only
// references, so the invocation and the catalogue must outlive it.
class FilterRun
{
public:
    FilterRun(const Invocation &invocation, const vmk::Catalogue &catalogue)
        : m_invocation(invocation)
        , m_catalogue(catalogue)
    { }

    // The predicate of one use of a filter option; nothing (with the reason on the error
    // stream) when its column, match or dates are wrong.
    std::optional<vmk::PhotoPredicate> predicate(const OptionUse &use)
    {
        // The indexing below relies on each use carrying its option's full word count: two for
        // --name, three for the others.
        const std::vector<std::string> &v = use.values;
        // --name works on photo names and needs no column; every other option first looks up the
        // column named by its first word.
        if (use.name == "--name") {
            const auto match = MatchNamed(v[0], kNameMatches);
            if (!match)
                return refuse("--name takes begins, contains or excludes, not \"" + v[0] + "\"");
            return vmk::NamePredicate(v[1], *match);
        }
        const vmk::ColumnDefinition *column = m_catalogue.findColumn(v[0]);
        if (column == nullptr)
            return refuse("no column named \"" + v[0] + "\"");
        // Any use reaching here that is neither --date nor --items is taken as --text.
        const vmk::FilterKind wanted = use.name == "--date" ? vmk::FilterKind::Date
            : use.name == "--items"                         ? vmk::FilterKind::Selection
                                                            : vmk::FilterKind::Text;
        // The column's kind must match the option; for example, --date on a text column is
        // refused, and the message names the column's type.
        if (vmk::FilterKindOfColumn(*column) != wanted)
            return refuse(use.name + " does not apply to the column \"" + v[0] + "\""
                          + std::string(vmk::ColumnTypeName(column->type)));
        if (wanted == vmk::FilterKind::Date) {
            // A range that does not parse refuses the whole command, not just this filter.
            const auto range = vmk::ParseDateRange(v[1], v[2], vmk::CurrentYear());
            if (!range)
                return refuse("Dates are not in valid formats");
            return vmk::DatePredicate(*column, *range);
        }
        if (wanted == vmk::FilterKind::Selection) {
            const auto match = MatchNamed(v[1], kItemMatches);
            if (!match)
                return refuse("--items takes any, all or none, not \"" + v[1] + "\"");
            std::vector<std::string> items;
            std::string error;
            if (!ChosenItems(v[2], *column, items, error))
                return refuse("cannot read the items: " + OneLine(error));
            return vmk::ItemPredicate(*column, items, *match);
        }
        const auto match = MatchNamed(v[1], kTextMatches);
        if (!match)
            return refuse("--text takes any, all or phrase, not \"" + v[1] + "\"");
        return vmk::TextPredicate(*column, v[2], *match);
    }

private:
    // Prints the reason under the command's name and returns the empty result, which FilterPhotos
    // turns into a usage exit.
    std::optional<vmk::PhotoPredicate> refuse(const std::string &reason)
    {
        m_invocation.err << "vmktool filter: " << reason << '\n';
        return std::nullopt;
    }

    const Invocation &m_invocation;
    const vmk::Catalogue &m_catalogue;
};

} // namespace

std::span<const Option> FilterOptions()
{
    return kFilterOptions;
}

int FilterPhotos(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    std::vector<vmk::DirectoryInfo *> database;
    for (const auto &photo : open.file.photos())
        database.push_back(photo.get());
    // Every filter is checked before any runs, so a wrong one is a usage error whatever its
    // place.
    FilterRun run(invocation, open.catalogue);
    // One slot per option use, in order. --swap and --count get an empty slot, so predicates[i]
    // lines up with invocation.uses[i] below.
    std::vector<std::optional<vmk::PhotoPredicate>> predicates;
    for (const OptionUse &use : invocation.uses) {
        if (use.name == "--swap" || use.name == "--count")
            predicates.emplace_back();
        else if (auto predicate = run.predicate(use))
            predicates.push_back(std::move(predicate));
        else
            return kExitUsage;
    }
    std::vector<vmk::DirectoryInfo *> kept = database;
    for (std::size_t i = 0; i < predicates.size(); ++i) {
        // Each filter runs on what the earlier steps kept, and a swap replaces kept with
        // PhotosNotShown of it against the whole database. With photos A B C D, "--name begins A"
        // keeps A, and a following --swap gives B C D.
        if (predicates[i])
            kept = vmk::KeepMatching(kept, *predicates[i]);
        else if (invocation.uses[i].name == "--swap")
            kept = vmk::PhotosNotShown(kept, database);
    }
    // In database order: the filters kept the order, a swap gives it.
    if (invocation.has("--count"))
        invocation.out << kept.size() << '\n';
    else
        for (const vmk::DirectoryInfo *photo : kept)
            invocation.out << photo->name << '\n';
    // Keeping no photo exits with failure even though every filter ran; with --count, 0 is still
    // printed first.
    return kept.empty() ? kExitFailed : kExitOk;
}

} // namespace vmktool
