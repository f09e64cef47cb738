// The behaviour every settings store shares, run against each implementation.

#include "platform/SettingsStore.h"

#include "TempDir.h"
#include "platform/qt/QtSettingsStore.h"

#include <memory>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Declared only. Each specialisation builds one implementation behind the SettingsStore interface,
// so every typed test runs unchanged against each of them.
template<typename Store> std::unique_ptr<SettingsStore> MakeStore(const test::TempDir &dir);

// The memory store does not use the folder.
template<> std::unique_ptr<SettingsStore> MakeStore<MemorySettingsStore>(const test::TempDir &)
{
    return std::make_unique<MemorySettingsStore>();
}

template<> std::unique_ptr<SettingsStore> MakeStore<QtSettingsStore>(const test::TempDir &dir)
{
    // The Qt store is given an explicit file inside the temporary folder, so these tests never
    // touch the user's settings.
    return std::make_unique<QtSettingsStore>(QString::fromStdString((dir / "VMK.ini").string()));
}

template<typename Store> class SettingsStoreTest : public testing::Test
{
protected:
    test::TempDir m_dir;
    // m_dir is declared first, so it already exists when this initialiser runs; members are
    // initialised in declaration order.
    std::unique_ptr<SettingsStore> m_store = MakeStore<Store>(m_dir);
};

using Stores = testing::Types<MemorySettingsStore, QtSettingsStore>;
// Each TYPED_TEST below runs once per type listed in Stores.
TYPED_TEST_SUITE(SettingsStoreTest, Stores);

TYPED_TEST(SettingsStoreTest, AbsentKeysGiveTheDefault)
{
    SettingsStore &store = *this->m_store;
    EXPECT_EQ(store.getInt(settings::kMain, "NumberOfMRUFiles", 4), 4);
    EXPECT_EQ(store.getText(settings::kRecentFiles, "File1", "none"), "none");
    // getBytes takes no default, so an absent key reads as an empty array.
    EXPECT_TRUE(store.getBytes(settings::kMain, "Font").empty());
    EXPECT_FALSE(store.contains(settings::kMain, "NumberOfMRUFiles"));
}

TYPED_TEST(SettingsStoreTest, ValuesReadBackAsWritten)
{
    SettingsStore &store = *this->m_store;
    // Zero, 0xFF and newline bytes must come back byte for byte, which a text round trip could
    // change.
    const ByteArray bytes = {0x00, 0xFF, 0x0A, 0x40, 0x00};
    ASSERT_TRUE(store.setInt(settings::kMain, "CuratorStartupLastUsedWindowPV-PLSize", -35));
    ASSERT_TRUE(store.setText(settings::kRecentFiles, "File1", "/home/z\xC3\xBC/Fotos.vmk"));
    ASSERT_TRUE(store.setBytes(settings::kMain, "Options_Font", bytes));
    ASSERT_TRUE(store.setInt(settings::kPrint, "PreviewPages", 2));
    // Values are read back after flush, so the Qt store's saved state is exercised as well as its
    // in-memory values.
    ASSERT_TRUE(store.flush());

    EXPECT_EQ(store.getInt(settings::kMain, "CuratorStartupLastUsedWindowPV-PLSize", 0), -35);
    EXPECT_EQ(store.getText(settings::kRecentFiles, "File1"), "/home/z\xC3\xBC/Fotos.vmk");
    EXPECT_EQ(store.getBytes(settings::kMain, "Options_Font"), bytes);
    EXPECT_EQ(store.getInt(settings::kPrint, "PreviewPages", 1), 2);
    // Sections are separate name spaces.
    EXPECT_EQ(store.getInt(settings::kMain, "PreviewPages", 1), 1);
}

TYPED_TEST(SettingsStoreTest, ValuesOfAnotherKindConvertOnlyWhenExact)
{
    SettingsStore &store = *this->m_store;
    // These return values go unchecked; only how each value reads back as another kind matters
    // here.
    store.setText(settings::kMain, "Number", "12");
    store.setText(settings::kMain, "Spaced", " 12");
    store.setText(settings::kMain, "Word", "12a");
    store.setText(settings::kMain, "Huge", "99999999999");
    store.setInt(settings::kMain, "Integer", 7);
    store.setBytes(settings::kMain, "Bytes", {1, 2});

    // Text becomes an integer only when it is exactly a decimal number. " 12" fails on the space,
    // "12a" on the letter, and "99999999999" is above 2147483647, so each of those gives the
    // default -1.
    EXPECT_EQ(store.getInt(settings::kMain, "Number", -1), 12);
    EXPECT_EQ(store.getInt(settings::kMain, "Spaced", -1), -1);
    EXPECT_EQ(store.getInt(settings::kMain, "Word", -1), -1);
    EXPECT_EQ(store.getInt(settings::kMain, "Huge", -1), -1);
    EXPECT_EQ(store.getInt(settings::kMain, "Bytes", -1), -1);
    // An integer reads back as its decimal text, but never as bytes.
    EXPECT_EQ(store.getText(settings::kMain, "Integer"), "7");
    EXPECT_TRUE(store.getBytes(settings::kMain, "Integer").empty());
}

TYPED_TEST(SettingsStoreTest, NamesThatCouldAddressOtherSettingsAreRefused)
{
    SettingsStore &store = *this->m_store;
    // An option name read from a catalogue must not reach into another section.
    EXPECT_FALSE(store.setInt(settings::kMain, "../Recent File List/File1", 1));
    // Backslash is refused as well, so neither separator can address a nested group.
    EXPECT_FALSE(store.setText(settings::kMain, "Recent File List\\File1", "x"));
    EXPECT_FALSE(store.setInt(settings::kMain, "", 1));
    // Empty section names and section names containing a slash are refused like bad keys.
    EXPECT_FALSE(store.setInt("", "Key", 1));
    EXPECT_FALSE(store.setInt("Vellumark/Deeper", "Key", 1));
    // Refused writes leave nothing behind in either section.
    EXPECT_TRUE(store.keys(settings::kMain).empty());
    EXPECT_TRUE(store.keys(settings::kRecentFiles).empty());
    // Reading with a refused name quietly gives the default.
    EXPECT_EQ(store.getInt(settings::kMain, "a/b", 9), 9);
}

TYPED_TEST(SettingsStoreTest, RemovesKeysAndSections)
{
    SettingsStore &store = *this->m_store;
    store.setText(settings::kRecentFiles, "File1", "a.vmk");
    store.setText(settings::kRecentFiles, "File2", "b.vmk");
    store.setInt(settings::kMain, "NumberOfMRUFiles", 2);

    // keys() lists a section's keys, here in the order File1, File2.
    EXPECT_EQ(store.keys(settings::kRecentFiles), (std::vector<std::string>{"File1", "File2"}));
    ASSERT_TRUE(store.remove(settings::kRecentFiles, "File1"));
    EXPECT_FALSE(store.contains(settings::kRecentFiles, "File1"));
    EXPECT_TRUE(store.contains(settings::kRecentFiles, "File2"));

    // Removing a section leaves the other sections' values untouched.
    ASSERT_TRUE(store.removeSection(settings::kRecentFiles));
    EXPECT_TRUE(store.keys(settings::kRecentFiles).empty());
    EXPECT_EQ(store.getInt(settings::kMain, "NumberOfMRUFiles", 4), 2);
}

// A value written, flushed and then dropped with its store is read back by a new store on the same
// file, including UTF-8 text.
TEST(QtSettingsStoreTest, PersistsAcrossInstances)
{
    test::TempDir dir;
    const QString file = QString::fromStdString((dir / "VMK.ini").string());
    {
        QtSettingsStore store(file);
        store.setInt(settings::kMain, "CuratorShutdownOK", 0);
        store.setText(settings::kRecentFiles, "File1", "Caf\xC3\xA9.vmk");
        ASSERT_TRUE(store.flush());
    }
    QtSettingsStore reopened(file);
    EXPECT_EQ(reopened.getInt(settings::kMain, "CuratorShutdownOK", 1), 0);
    EXPECT_EQ(reopened.getText(settings::kRecentFiles, "File1"), "Caf\xC3\xA9.vmk");
}

// The default constructor uses the user location: the file VMK.conf in folder Vellumark, directly
// under XDG_CONFIG_HOME.
TEST(QtSettingsStoreTest, UserSettingsLiveUnderVellumarkVmkInTheTestsOwnHome)
{
    QtSettingsStore store;
    store.setInt(settings::kMain, "NumberOfMRUFiles", 6);
    ASSERT_TRUE(store.flush());

    const std::filesystem::path location = store.location().toStdString();
    EXPECT_EQ(location.filename(), "VMK.conf");
    EXPECT_EQ(location.parent_path().filename(), "Vellumark");
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr);
    EXPECT_EQ(location.parent_path().parent_path(), std::filesystem::path(configHome));
    EXPECT_TRUE(std::filesystem::exists(location));
}

} // namespace
} // namespace vmk
