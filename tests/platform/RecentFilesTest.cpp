/*
 * Tests RecentFiles, a list of recently used paths kept in a SettingsStore. Its length comes from
 * NumberOfMRUFiles in the main section, and its entries are stored as File1, File2 and so on in
 * the recent-files section. load() reads both and is called before add() or entries() is used;
 * calling it again picks up a changed length.
 */
#include "platform/RecentFiles.h"

#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFilesTest, NewestFirstOnceAndAtMostTheSetLength)
{
    MemorySettingsStore settings;
    settings.setInt(settings::kMain, "NumberOfMRUFiles", 3);
    RecentFiles recent(settings);
    recent.load();
    // Adding /a.vmk again moves it to the front instead of keeping two copies. With length 3, the
    // sequence a, b, c, a, d leaves d, a, c, and b falls off the end.
    for (const char *path : {"/a.vmk", "/b.vmk", "/c.vmk", "/a.vmk", "/d.vmk"})
        recent.add(path);
    EXPECT_EQ(recent.entries(), (Paths{"/d.vmk", "/a.vmk", "/c.vmk"}));
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File1"), "/d.vmk");
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File3"), "/c.vmk");
    // Only as many keys as there are entries are written.
    EXPECT_FALSE(settings.contains(settings::kRecentFiles, "File4"));

    // A second object loading the same store gets the same order back, so the stored keys hold the
    // whole list.
    RecentFiles again(settings);
    again.load();
    EXPECT_EQ(again.entries(), recent.entries());
}

TEST(RecentFilesTest, DefaultLengthIsFourAndGapsAreSkipped)
{
    MemorySettingsStore settings;
    settings.setText(settings::kRecentFiles, "File1", "/a.vmk");
    settings.setText(settings::kRecentFiles, "File3", "/c.vmk");
    settings.setText(settings::kRecentFiles, "File5", "/e.vmk"); // beyond the length
    RecentFiles recent(settings);
    // File2 is missing, yet loading goes on past the gap to File3, and File5 lies beyond the
    // default length of 4.
    recent.load();
    EXPECT_EQ(recent.capacity(), 4);
    EXPECT_EQ(recent.entries(), (Paths{"/a.vmk", "/c.vmk"}));
}

TEST(RecentFilesTest, LengthIsBoundedByTheCommandIds)
{
    MemorySettingsStore settings;
    // 1000 is clipped down to kMaxRecentFiles and -3 up to 0, and with length 0 add keeps nothing.
    settings.setInt(settings::kMain, "NumberOfMRUFiles", 1000);
    RecentFiles recent(settings);
    recent.load();
    EXPECT_EQ(recent.capacity(), kMaxRecentFiles);
    settings.setInt(settings::kMain, "NumberOfMRUFiles", -3);
    recent.load();
    EXPECT_EQ(recent.capacity(), 0);
    recent.add("/a.vmk");
    EXPECT_TRUE(recent.entries().empty());
}

} // namespace
} // namespace vmk
