/*
 * Checks the command table against the enabling rule and against itself. A parameterised suite
 * pairs each sample CommandState with the complete set of ids it should enable. It then walks the
 * first id of every table entry and compares IsCommandEnabled with membership in that set, so a
 * command added to the table without an expectation fails in some state. Two plain tests check
 * that the id ranges never overlap and that FindCommand resolves any id inside a range to its
 * first id. They also check that the shortcut shown after a menu text's tab matches the entry's
 * first key.
 */
#include "shell/CommandTable.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using namespace cmd;
using Ids = std::set<int>;

// Every command (the first id of each dynamic range stands for the range).
Ids AllIds()
{
    Ids ids;
    for (const CommandEntry &entry : CommandTable())
        ids.insert(entry.id);
    return ids;
}

// Used for states where nearly everything is on. Erasing an id that is not in the table does
// nothing.
Ids AllExcept(const Ids &excluded)
{
    Ids ids = AllIds();
    for (int id : excluded)
        ids.erase(id);
    return ids;
}

// NothingOpen expects exactly these, and every other case below keeps them enabled, either by
// adding to this set or by never excluding them.
const Ids kAlwaysOn = {kNewDatabase, kOpenDatabase, kExit, kToolbar, kStatusBar, kRecover,
                       kConvertV3,   kOptions,      kHelp, kLicence, kAbout};

// Takes the set by value, so kAlwaysOn itself is never changed by the cases built from it.
Ids With(Ids ids, const Ids &more)
{
    ids.insert(more.begin(), more.end());
    return ids;
}

// enabled is the whole expected set: any command from AllIds that is missing from it must be
// disabled.
struct StateCase
{
    const char *name;
    CommandState state;
    Ids enabled;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const StateCase &c, std::ostream *out)
{
    *out << c.name;
}

class EnablingTest : public testing::TestWithParam<StateCase>
{ };

TEST_P(EnablingTest, EveryCommandFollowsItsRule)
{
    const StateCase &c = GetParam();
    for (int id : AllIds())
        EXPECT_EQ(IsCommandEnabled(id, c.state), c.enabled.count(id) == 1) << "command " << id;
}

// Value-initialised, so every flag is false.
constexpr CommandState kNothingOpen{};
constexpr CommandState kReadOnlyWithSoundAndMail{
    .open = true, .writable = false, .current = true, .items = true, .sound = true, .mail = true};
constexpr CommandState kEmptyWritable{.open = true, .writable = true};
constexpr CommandState kCurrentWithoutSound{.open = true,
                                            .writable = true,
                                            .current = true,
                                            .items = true,
                                            .recent = true,
                                            .clipboardFiles = true};
constexpr CommandState kLayoutView{.open = true,
                                   .writable = true,
                                   .current = true,
                                   .items = true,
                                   .layout = true,
                                   .sound = true,
                                   .mail = true,
                                   .recent = true,
                                   .clipboardFiles = true};
constexpr CommandState kEmbeddedMail{.open = true,
                                     .writable = true,
                                     .current = true,
                                     .items = true,
                                     .embedded = true,
                                     .sound = true,
                                     .mail = true,
                                     .recent = true,
                                     .clipboardFiles = true};
constexpr CommandState kItemsNoCurrent{.open = true, .writable = true, .items = true};

// The last argument names each generated test after StateCase::name, for example
// States/EnablingTest.EveryCommandFollowsItsRule/ReadOnly.
INSTANTIATE_TEST_SUITE_P(
    States, EnablingTest,
    testing::Values(
        // Only New, Open, Recover, Options, Exit, the bar toggles and help with nothing open.
        StateCase{"NothingOpen", kNothingOpen, kAlwaysOn},
        // Read-only: nothing that writes.
        StateCase{"ReadOnly", kReadOnlyWithSoundAndMail,
                  With(kAlwaysOn, {kDatabaseProperties, kSmallThumbnails,
                                   kLargeThumbnails,    kSmallWithColumns,
                                   kLargeWithColumns,   kUndoFilters,
                                   kExportSelected,     kViewOriginal,
                                   kPhotoProperties,    kCopy,
                                   kPrintSetup,         kPrintReport,
                                   kPrintLayout,        kPrintPhotos,
                                   kSelectAll,          kSlideShow,
                                   kFilterFirst,        kSwapHidden,
                                   kToolbarFilter,      kVerify,
                                   kHideSelection,      kPlaySound,
                                   kStopSound,          kEmail})},
        StateCase{"EmptyCatalogue", kEmptyWritable,
                  With(kAlwaysOn,
                       {kDatabaseProperties, kImportDatabase, kImportPhotoFiles, kAcquire,
                        kSelectSource, kSmallThumbnails, kLargeThumbnails, kSmallWithColumns,
                        kLargeWithColumns, kUndoFilters})},
        // Play and stop are greyed for a photo without a sound clip.
        StateCase{"CurrentWithoutSound", kCurrentWithoutSound,
                  AllExcept({kPlaySound, kStopSound, kDeleteSound, kEmail})},
        StateCase{"LayoutView", kLayoutView, AllExcept({kPrintSetup, kPrintLayout, kEmail})},
        StateCase{"EmbeddedMail", kEmbeddedMail, AllExcept({kPrintLayout})},
        StateCase{"ItemsButNoCurrent", kItemsNoCurrent,
                  AllExcept({kExportSelected, kCopy, kPaste, kDelete, kEditInformation,
                             kEditCurrentPhoto, kEditOriginalPhoto, kViewOriginal, kPhotoProperties,
                             kRecordSound, kPlaySound, kStopSound, kImportSound, kDeleteSound,
                             kEmail, kExternalCurrent, kExternalOriginal, kRecentFirst})}),
    [](const testing::TestParamInfo<StateCase> &param) { return std::string(param.param.name); });

TEST(CommandTableTest, IdsAreUniqueAndRangesResolve)
{
    std::set<int> seen;
    for (const CommandEntry &entry : CommandTable()) {
        SCOPED_TRACE(entry.text);
        // Each entry claims every id from id to lastId inclusive. Any id already claimed by an
        // earlier entry makes insert return false.
        for (int id = entry.id; id <= entry.lastId; ++id)
            EXPECT_TRUE(seen.insert(id).second) << "id " << id << " twice";
    }
    // An id inside a dynamic range resolves to that range's first id. For example, 177 maps to
    // kEditColumnFirst.
    EXPECT_EQ(FindCommand(150)->id, kFilterFirst);
    EXPECT_EQ(FindCommand(177)->id, kEditColumnFirst);
    EXPECT_EQ(FindCommand(57620)->id, kRecentFirst);
    // 178 lies in no entry, so the lookup gives nullptr rather than a neighbouring command.
    EXPECT_EQ(FindCommand(178), nullptr);
    // An id the table does not know is off even in a state where most commands are on.
    EXPECT_FALSE(IsCommandEnabled(12345, kCurrentWithoutSound));
}

TEST(CommandTableTest, KeysAreNamedInTheirMenuTexts)
{
    for (const CommandEntry &entry : CommandTable()) {
        SCOPED_TRACE(entry.text);
        // The text after the tab is the shortcut shown in the menu.
        const auto tab = entry.text.find('\t');
        if (tab == std::string_view::npos)
            continue; // F1 for help is a key without a text
        // An ASSERT failure ends the whole test, so entries after the first one without keys go
        // unchecked.
        ASSERT_FALSE(entry.keys.empty()) << entry.text;
        const std::string_view shown = entry.text.substr(tab + 1);
        // keys may list several shortcuts separated by ';'. Only the first must match the shown
        // text, and the whole string counts when there is no ';'.
        const std::string_view firstKey = entry.keys.substr(0, entry.keys.find(';'));
        EXPECT_TRUE(shown == firstKey || (shown == "Delete" && firstKey == "Del")) << entry.text;
    }
}

} // namespace
} // namespace vmk
