/*
 * Checks RemoveUserSettingsKey, which takes a "Software\Organisation\Program[\Section]" path and
 * removes the matching part of the Qt user settings kept under XDG_CONFIG_HOME. Values are written
 * through QtSettingsStore and flushed before files are inspected. Removal goes from a section, to
 * a program's file, to the organisation folder. The tests also show that the folder survives while
 * another program still has settings in it, that the editor keeps a separate file, and that paths
 * of another shape are refused with an error.
 */
#include "platform/qt/SettingsKeys.h"

#include "platform/qt/QtSettingsStore.h"

#include <filesystem>

#include <QSettings>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Qt's native user settings on this platform live under XDG_CONFIG_HOME/Organisation/Program.conf.
// The tests rely on this variable pointing at a home of their own.
std::filesystem::path ConfigHome()
{
    return std::getenv("XDG_CONFIG_HOME");
}

TEST(SettingsKeysTest, RemovesSectionThenProgramThenOrganisation)
{
    {
        // The store lives in an inner scope so it is gone before its file is inspected and
        // removed.
        QtSettingsStore store;
        store.setInt(settings::kMain, "NumberOfMRUFiles", 6);
        store.setText(settings::kRecentFiles, "File1", "a.vmk");
        store.setInt(settings::kPrint, "PreviewPages", 2);
        ASSERT_TRUE(store.flush());
    }
    // Organisation "Vellumark" and program "VMK" give the file Vellumark/VMK.conf.
    const std::filesystem::path file = ConfigHome() / "Vellumark" / "VMK.conf";
    ASSERT_TRUE(std::filesystem::exists(file));

    // Four parts name one section, so only "Recent File List" goes. The Main value still reads 6
    // rather than the default 4.
    ASSERT_TRUE(RemoveUserSettingsKey("Software\\Vellumark\\VMK\\Recent File List"));
    {
        // A fresh store reads the file again instead of relying on what an earlier instance held.
        QtSettingsStore store;
        EXPECT_FALSE(store.contains(settings::kRecentFiles, "File1"));
        EXPECT_EQ(store.getInt(settings::kMain, "NumberOfMRUFiles", 4), 6);
    }

    // Three parts name the program, so its whole file is removed and reads fall back to the
    // default 1.
    ASSERT_TRUE(RemoveUserSettingsKey("Software\\Vellumark\\VMK"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(QtSettingsStore().getInt(settings::kPrint, "PreviewPages", 1), 1);

    // Two parts name the organisation, so its folder is removed once nothing else is in it.
    ASSERT_TRUE(RemoveUserSettingsKey("Software\\Vellumark"));
    EXPECT_FALSE(std::filesystem::exists(ConfigHome() / "Vellumark"));
    // Keys that are already gone count as removed.
    EXPECT_TRUE(RemoveUserSettingsKey("Software\\Vellumark\\VMK\\Settings"));
    EXPECT_TRUE(RemoveUserSettingsKey("Software\\Vellumark"));
}

TEST(SettingsKeysTest, OrganisationFolderStaysWhileAnotherProgramKeepsSettings)
{
    // A second program, "Viewer", under the same organisation writes through QSettings directly.
    // sync() puts its file on disk before the removals.
    QSettings other(QSettings::NativeFormat, QSettings::UserScope, "Vellumark", "Viewer");
    other.setValue("Size", 3);
    other.sync();
    QtSettingsStore store;
    store.setInt(settings::kMain, "CuratorShutdownOK", 1);
    ASSERT_TRUE(store.flush());

    ASSERT_TRUE(RemoveUserSettingsKey("Software\\Vellumark\\VMK"));
    // Removing the organisation key still reports success, but the folder stays because
    // Viewer.conf remains in it; only VMK.conf is gone.
    ASSERT_TRUE(RemoveUserSettingsKey("Software\\Vellumark"));
    EXPECT_TRUE(std::filesystem::exists(ConfigHome() / "Vellumark" / "Viewer.conf"));
    EXPECT_FALSE(std::filesystem::exists(ConfigHome() / "Vellumark" / "VMK.conf"));
}

TEST(SettingsKeysTest, RefusesPathsOfAnotherShape)
{
    // Refused shapes: no "Software" root, the root alone, five parts, a ".." part, a forward slash
    // inside a part, and an empty part from a doubled backslash. Each one fills the optional error
    // string.
    const char *paths[] = {"Vellumark\\VMK",  "Software",      "Software\\A\\B\\C\\D",
                           "Software\\..\\x", "Software\\a/b", "Software\\\\VMK"};
    for (const char *path : paths) {
        std::string error;
        EXPECT_FALSE(RemoveUserSettingsKey(path, &error)) << path;
        EXPECT_NE(error.find("not a settings key"), std::string::npos) << path;
    }
}

TEST(SettingsKeysTest, TheEditorKeepsItsOwnSettingsWhichItsKeyRemoves)
{
    {
        // The editor's store writes to "Vellumark Retouch/Retouch.conf". The default store does
        // not see that value, as the check below shows.
        QtSettingsStore editor = QtSettingsStore::ForEditor();
        editor.setInt("Vellumark Retouch", "JPG Quality", 90);
        ASSERT_TRUE(editor.flush());
    }
    const std::filesystem::path file = ConfigHome() / "Vellumark Retouch" / "Retouch.conf";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(QtSettingsStore().contains("Vellumark Retouch", "JPG Quality"));

    // An organisation name containing a space is accepted as one part.
    ASSERT_TRUE(RemoveUserSettingsKey("Software\\Vellumark Retouch\\Retouch"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(QtSettingsStore::ForEditor().getInt("Vellumark Retouch", "JPG Quality", 75), 75);
}

} // namespace
} // namespace vmk
