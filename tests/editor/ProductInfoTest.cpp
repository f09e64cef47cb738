/*
 * Checks three product details: the version line built from the last-write time of the running
 * program's file, the choice of a tip from a seed, and the product site and support address read
 * from settings. Only a well-formed http or https site survives.
 */
#include "editor/ProductInfo.h"

#include "editor/EditorFiles.h"
#include "platform/SettingsStore.h"

#include <set>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

TEST(ProductInfo, TheVersionLineCarriesTheDateOfTheRunningFile)
{
    // This test program's own file, found from the address of one of its functions.
    const auto file = ModuleFileOf(reinterpret_cast<const void *>(&VersionText));
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(std::filesystem::exists(*file)) << file->string();
    const auto written = LastWritten(*file);
    ASSERT_TRUE(written.has_value());
    std::tm local{};
    // localtime_r converts to local time, and %Y.%m.%d gives ten characters, well inside the
    // 16-byte buffer.
    localtime_r(&*written, &local);
    char date[16] = {};
    std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    EXPECT_EQ(VersionText(*written), std::string("Version 1 Release level ") + date);
    EXPECT_FALSE(LastWritten("/nonexistent/file").has_value());
}

TEST(ProductInfo, TipsComeFromTheTenBySeed)
{
    std::set<int> seen;
    // The 200 seeds must each land in range and give the same tip when repeated, and between them
    // they must hit every one of the kTipCount tips.
    for (unsigned seed = 0; seed < 200; ++seed) {
        const int index = TipIndex(seed);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kTipCount);
        EXPECT_EQ(TipIndex(seed), index); // the same seed, the same tip
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTipCount));
    EXPECT_EQ(Tip(7), "Did you know that VMK Retouch is integrated into VMK?");
    // Tip(10) yields empty text.
    EXPECT_TRUE(Tip(10).empty());
}

TEST(ProductInfo, TheSiteAndSupportAddressAreSettingsAndOnlyWebSitesAreKept)
{
    MemorySettingsStore settings;
    // An empty store gives empty strings for both.
    EXPECT_EQ(ProductSite(settings), "");
    EXPECT_EQ(SupportAddress(settings), "");
    struct Case
    {
        const char *site;
        bool kept;
    };
    // Kept: http or https in any letter case, with a host. Dropped: other schemes, a bare scheme,
    // no scheme, or a space in the address.
    for (const Case c :
         {Case{"https://example.org/retouch", true}, Case{"HTTP://example.org", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
          Case{"ftp://example.org", false}, Case{"http://", false}, Case{"example.org", false},
          Case{"http://a b", false}}) {
        SCOPED_TRACE(c.site);
        settings.setText(kEditorSection, "Product Site", c.site);
        EXPECT_EQ(ProductSite(settings), c.kept ? c.site : "");
    }
    // The support address comes back as stored.
    settings.setText(kEditorSection, "Support Address", "help@example.org");
    EXPECT_EQ(SupportAddress(settings), "help@example.org");
}

} // namespace
} // namespace vmk::editor
