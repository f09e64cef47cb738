/*
 * Tests CatalogueSession against real catalogue files made in a temporary folder: opening by name,
 * failed opens, the conversion offer for old files, creating new catalogues and read-only files.
 * The fixture records every hook call in counters and lists, so each test can check which
 * notifications fired and how often. ScriptedUserPrompt keeps every message shown and hands out
 * queued answers, so messages and their buttons can be checked after each call. CurrentEditorHost
 * is checked to follow whichever catalogue the session has open.
 */
#include "shell/CatalogueSession.h"

#include "CatalogueFiles.h"
#include "TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class CatalogueSessionTest : public testing::Test
{
protected:
    // Trips.vmk holds three named photos and Empty.vmk none; the convert hook is left empty, so an
    // old file gets only the plain failure message unless a test installs its own hooks.
    void SetUp() override
    {
        test::MakeCatalogue(m_dir / "Trips.vmk", {"Beach 1", "Beach 2", "Harbour"});
        test::MakeCatalogue(m_dir / "Empty.vmk", {});
        m_session.setHooks({.closing = [this] { ++m_closings; },
                            .opened = [this](const std::string &path) { m_opened.push_back(path); },
                            .nothingOpen = [this] { ++m_nothing; },
                            .convert = {}});
    }

    std::string path(const char *name) const { return (m_dir / name).string(); }

    test::TempDir m_dir;
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    // Declared after m_prompt and m_settings because members are built in declaration order and
    // the session keeps references to both.
    CatalogueSession m_session{m_prompt, m_settings};
    std::vector<std::string> m_opened;
    int m_closings = 0;
    int m_nothing = 0;
};

TEST_F(CatalogueSessionTest, OpensByNameAndRemembersFolderAndBaseName)
{
    // The quotes around the name are stripped: the stored path has none.
    ASSERT_TRUE(m_session.openByName("\"" + path("Trips.vmk") + "\""));
    EXPECT_TRUE(m_session.isOpen());
    EXPECT_EQ(m_session.path(), path("Trips.vmk"));
    EXPECT_EQ(m_session.lastDirectory(), m_dir.path().string());
    EXPECT_EQ(m_session.baseName(), "Trips");
    EXPECT_EQ(test::PhotoNames(m_session.file()), (Names{"Beach 1", "Beach 2", "Harbour"}));
    EXPECT_EQ(m_opened, (Names{path("Trips.vmk")}));
    EXPECT_TRUE(m_prompt.shown().empty());
}

// The working directory is restored before the ASSERT, so a failed open cannot leave later tests
// running in the temporary folder.
TEST_F(CatalogueSessionTest, RelativeNamesAreMadeAbsolute)
{
    const fs::path before = fs::current_path();
    fs::current_path(m_dir.path());
    const bool opened = m_session.openByName("Trips.vmk");
    fs::current_path(before);
    ASSERT_TRUE(opened);
    EXPECT_EQ(m_session.path(), path("Trips.vmk"));
}

// A missing file is reported before anything is closed, so the open catalogue and the closing
// count stay as they were.
TEST_F(CatalogueSessionTest, MissingFileChangesNothing)
{
    ASSERT_TRUE(m_session.openByName(path("Trips.vmk")));
    EXPECT_FALSE(m_session.openByName(path("Nowhere.vmk")));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text, "Database not found");
    EXPECT_EQ(m_session.path(), path("Trips.vmk"));
    EXPECT_EQ(m_closings, 0);
}

// A failed open closes the current catalogue and opens it again, which is why the opened hook
// fires twice with the same path and the photo records are read afresh.
TEST_F(CatalogueSessionTest, NonCatalogueKeepsThePreviousOneOpenWithFreshRecords)
{
    test::MakeNonCatalogue(m_dir / "notes.vmk");
    ASSERT_TRUE(m_session.openByName(path("Trips.vmk")));
    const DirectoryInfo *before = m_session.file().photos().front().get();
    EXPECT_NE(before, nullptr);

    EXPECT_FALSE(m_session.openByName(path("notes.vmk")));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text,
              "Unable to open " + path("notes.vmk")
                  + "\nError message = File is not a valid VMK "
                    "database.");
    EXPECT_TRUE(m_session.isOpen());
    EXPECT_FALSE(m_session.noDatabase());
    EXPECT_EQ(m_session.path(), path("Trips.vmk"));
    EXPECT_EQ(test::PhotoNames(m_session.file()), (Names{"Beach 1", "Beach 2", "Harbour"}));
    // The views were told twice: first open, then the reopen.
    EXPECT_EQ(m_opened, (Names{path("Trips.vmk"), path("Trips.vmk")}));
    EXPECT_EQ(m_nothing, 0);
}

// The editor host is null with nothing open, points at the session's block file once a catalogue
// is open, and is null again after close.
TEST_F(CatalogueSessionTest, EditorReachesOnlyTheCatalogueThatIsOpen)
{
    EXPECT_EQ(CurrentEditorHost(), nullptr);
    ASSERT_TRUE(m_session.openByName(path("Trips.vmk")));
    ASSERT_NE(CurrentEditorHost(), nullptr);
    EXPECT_EQ(&CurrentEditorHost()->file, &m_session.file());

    // A failed open closes the catalogue and reopens it: the editor follows.
    test::MakeNonCatalogue(m_dir / "notes.vmk");
    EXPECT_FALSE(m_session.openByName(path("notes.vmk")));
    ASSERT_NE(CurrentEditorHost(), nullptr);
    EXPECT_TRUE(m_session.isOpen());

    m_session.close();
    EXPECT_EQ(CurrentEditorHost(), nullptr);
}

// The copied JPEG stands in for an old file here; with no earlier catalogue the failure leaves
// nothing open and fires nothingOpen exactly once.
TEST_F(CatalogueSessionTest, FailureWithNothingBeforeLeavesNothingOpen)
{
    test::MakeNonCatalogue(m_dir / "old.pdb");
    // Without the conversion the version-3 file gets the plain failure message, no offer.
    EXPECT_FALSE(m_session.openByName(path("old.pdb")));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].buttons, PromptButtons::Ok);
    EXPECT_TRUE(m_session.noDatabase());
    EXPECT_FALSE(m_session.isOpen());
    EXPECT_EQ(m_nothing, 1);
}

// The upper-case extension still triggers the offer; the queued Yes accepts it, and the path the
// convert hook returns is the one that ends up open.
TEST_F(CatalogueSessionTest, VersionThreeFileIsOfferedForConversion)
{
    test::MakeNonCatalogue(m_dir / "old.PDB");
    std::string converted;
    m_session.setHooks({.closing = {},
                        .opened = [this](const std::string &p) { m_opened.push_back(p); },
                        .nothingOpen = {},
                        .convert = [&](const std::string &pdb) -> std::optional<std::string> {
                            converted = pdb;
                            return path("Empty.vmk");
                        }});
    m_prompt.queue(PromptAnswer::Yes);
    EXPECT_TRUE(m_session.openByName(path("old.PDB")));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(converted, path("old.PDB"));
    EXPECT_EQ(m_session.path(), path("Empty.vmk"));
}

TEST_F(CatalogueSessionTest, CreateMakesAnOpenEmptyCatalogueAndRefusesExistingNames)
{
    ASSERT_TRUE(m_session.openByName(path("Trips.vmk")));
    ASSERT_TRUE(m_session.createNew(path("New.vmk")));
    EXPECT_EQ(m_session.path(), path("New.vmk"));
    EXPECT_TRUE(m_session.file().photos().empty());
    EXPECT_FALSE(m_session.readOnly());

    // The size is taken first so the refused create can be shown to leave the existing file
    // untouched.
    const auto size = fs::file_size(path("Trips.vmk"));
    EXPECT_FALSE(m_session.createNew(path("Trips.vmk")));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text, "Database already exist, cannot create new database!");
    EXPECT_EQ(fs::file_size(path("Trips.vmk")), size);
    EXPECT_EQ(m_session.path(), path("New.vmk")); // still open
}

TEST_F(CatalogueSessionTest, FailedCreateLeavesNoFileAndReopensThePrevious)
{
    ASSERT_TRUE(m_session.openByName(path("Trips.vmk")));
    // The disk fails after the first block of the new file.
    int writes = 0;
    // The hook lets the first write through and fails every later one; writes above 1 proves the
    // session went on writing after the failure.
    m_session.file().setWriteHook([&](std::uint64_t) { return ++writes <= 1; });
    EXPECT_FALSE(m_session.createNew(path("Broken.vmk")));
    m_session.file().setWriteHook({});
    EXPECT_GT(writes, 1);
    EXPECT_FALSE(fs::exists(path("Broken.vmk")));
    ASSERT_FALSE(m_prompt.shown().empty());
    // rfind with position 0 returns 0 only when the text starts with the given prefix.
    EXPECT_EQ(m_prompt.shown().back().text.rfind("Unable to create " + path("Broken.vmk"), 0), 0u);
    EXPECT_EQ(m_session.path(), path("Trips.vmk"));
    EXPECT_EQ(m_session.file().photos().size(), 3u);

    // A folder that does not exist: nothing is created anywhere.
    EXPECT_FALSE(m_session.createNew(path("no/such/folder/x.vmk")));
    EXPECT_TRUE(m_session.isOpen());
}

// The five default columns are written to the file, so they come back after close and reopen.
TEST_F(CatalogueSessionTest, NewCatalogueHasTheDefaultColumnsAndReopens)
{
    ASSERT_TRUE(m_session.createNew(path("Fresh.vmk")));
    std::vector<std::string> names;
    for (const ColumnDefinition &column : m_session.catalogue().columns())
        names.push_back(column.name);
    EXPECT_EQ(names.size(), 5u);
    m_session.close();
    EXPECT_FALSE(m_session.isOpen());
    ASSERT_TRUE(m_session.openByName(path("Fresh.vmk")));
    EXPECT_EQ(m_session.catalogue().columns().size(), 5u);
}

TEST_F(CatalogueSessionTest, ReadOnlyFileOpensReadOnly)
{
    // The permissions are replaced by read bits only; the session still opens the file, but in
    // read-only mode instead of failing.
    fs::permissions(path("Trips.vmk"), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    ASSERT_TRUE(m_session.openByName(path("Trips.vmk")));
    EXPECT_TRUE(m_session.readOnly());
}

} // namespace
} // namespace vmk
