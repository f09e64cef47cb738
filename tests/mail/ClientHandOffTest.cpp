/*
 * Checks the hand-over of selected photos to a desktop mail client through xdg-email. A stub
 * script placed first on PATH records the arguments it receives, and a photo source answers each
 * attachment request with bytes that spell the box it was asked for. The first test sends 25 names
 * and checks the warning, the 20 files kept in a 0700 folder under the cache, how file names are
 * cleaned and made unique, and each file's content. The second test checks that each failure
 * returns false with the failure prompt. The third checks that only the eight-day-old handoff-
 * folder is removed.
 */
#include "mail/ClientHandOff.h"

#include "TempDir.h"
#include "platform/MailClientLauncher.h"
#include "platform/UserPrompt.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Every photo is there, its JPEG a few bytes naming the size asked for.
class SizedPhotoSource final : public MailPhotoSource
{
public:
    // Returns nothing for the name "gone" or for any use other than Attachment. Otherwise the JPEG
    // bytes are the text WIDTHxHEIGHT, so a request for 640 by 400 yields the seven bytes 640x400
    // and reports the box as the picture's size.
    std::optional<FittedJpeg> fittedJpeg(std::string_view name, int width, int height,
                                         MailPhotoUse use) override
    {
        if (name == "gone" || use != MailPhotoUse::Attachment)
            return std::nullopt;
        const std::string text = std::to_string(width) + "x" + std::to_string(height);
        return FittedJpeg{MailBytes(text.begin(), text.end()), width, height};
    }
};

// A stub xdg-email first on PATH that records its arguments, one a line, and exits with code.
class StubMailTool
{
public:
    // Saves PATH first, as empty when unset, so the destructor can restore it. It then writes a
    // shell script that prints each argument on its own line into the arguments file and exits
    // with code. Finally it makes the script owner-executable and puts its folder ahead of
    // /usr/bin and /bin.
    explicit StubMailTool(int code)
        : m_oldPath(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")
    {
        const fs::path script = m_dir / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (m_dir / "arguments").string() << "\"\nexit " << code << "\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", (m_dir.path().string() + ":/usr/bin:/bin").c_str(), 1);
    }
    // Restores PATH so later tests in the same process no longer find the stub.
    ~StubMailTool() { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // Returns one entry per line, so an argument holding a newline would split into two entries.
    // The result is empty when the stub never ran and so never wrote the file.
    std::vector<std::string> arguments() const
    {
        std::ifstream in(m_dir / "arguments");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

private:
    // Holds both the script and the arguments file it writes.
    test::TempDir m_dir;
    std::string m_oldPath;
};

// Reads in binary mode so attachment bytes compare exactly; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ClientHandOffTest, TwentyFiveSelectedPhotosGiveTheWarningAndTwentyFiles)
{
    StubMailTool tool(0);
    test::TempDir cache;
    std::vector<std::string> names;
    for (int i = 1; i <= 25; ++i)
        names.push_back("photo" + std::to_string(i) + ".tif");
    names[1] = "a/b:c.jpg"; // refused characters
    names[2] = "photo1.png"; // the same file name as the first
    SizedPhotoSource source;
    ScriptedUserPrompt prompt;
    XdgEmailLauncher launcher;
    ASSERT_TRUE(launcher.available());
    // With 1 here, every attached file below holds the text 640x400.
    ASSERT_TRUE(HandPhotosToMailClient(source, names, 1, cache.path(), launcher, prompt));
    // Exactly one prompt is shown, and it is the too-many warning rather than the failure text.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, kHandOffTooMany);

    const std::vector<std::string> arguments = tool.arguments();
    // The count is four subject and body arguments plus an --attach and path pair for each of the
    // first 20 names, 4 + 40 = 44; names 21 to 25 are dropped.
    ASSERT_EQ(arguments.size(), 4u + 2 * 20);
    EXPECT_EQ(arguments[0], "--subject");
    EXPECT_EQ(arguments[1], "Attached Photos");
    EXPECT_EQ(arguments[2], "--body");
    EXPECT_EQ(arguments[3], "Hope that you like the attached photos");
    // arguments[5] is the path after the first --attach. Its parent is the hand-over folder, which
    // sits directly inside the cache.
    const fs::path first = arguments[5];
    const fs::path folder = first.parent_path();
    EXPECT_EQ(folder.parent_path(), cache.path());
    struct stat info
    { };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The extension becomes .jpg whatever it was, so photo1.tif gives photo1.jpg.
    EXPECT_EQ(first.filename(), "photo1.jpg");
    // The slash and the colon are each replaced by an underscore.
    EXPECT_EQ(fs::path(arguments[7]).filename(), "a_b_c.jpg");
    // photo1.png would also become photo1.jpg, so the later file gets the suffix (2).
    EXPECT_EQ(fs::path(arguments[9]).filename(), "photo1 (2).jpg");
    // Index 43 is 4 + 2 * 19 + 1, the path of the 20th pair, which carries the 20th name.
    EXPECT_EQ(fs::path(arguments[43]).filename(), "photo20.jpg");
    for (std::size_t i = 4; i < arguments.size(); i += 2) {
        SCOPED_TRACE(arguments[i + 1]);
        EXPECT_EQ(arguments[i], "--attach");
        EXPECT_EQ(fs::path(arguments[i + 1]).parent_path(), folder);
        EXPECT_EQ(ReadAll(arguments[i + 1]), "640x400");
    }
}

TEST(ClientHandOffTest, FailuresAreTold)
{
    struct Case
    {
        const char *what;
        int toolCode; // -1: no xdg-email on PATH
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"the mail tool exits with 3", 3, {"harbour.jpg"}},
        {"no mail tool", -1, {"harbour.jpg"}},
        {"no photo has a picture", 0, {"gone"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<StubMailTool> tool;
        if (c.toolCode >= 0)
            tool.emplace(c.toolCode);
        // PATH is saved after any stub has changed it. The restore below therefore puts back the
        // stub's PATH, and the stub's destructor then brings back the real one at the end of the
        // iteration.
        const std::string oldPath = std::getenv("PATH");
        if (!tool)
            ::setenv("PATH", "/nonexistent", 1);
        test::TempDir cache;
        SizedPhotoSource source;
        ScriptedUserPrompt prompt;
        XdgEmailLauncher launcher;
        // The launcher reports available only when the stub is reachable through PATH.
        EXPECT_EQ(launcher.available(), c.toolCode >= 0);
        EXPECT_FALSE(HandPhotosToMailClient(source, c.names, 0, cache.path(), launcher, prompt));
        ::setenv("PATH", oldPath.c_str(), 1);
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].text, kHandOffFailed);
    }
}

TEST(ClientHandOffTest, FoldersOlderThanAWeekGo)
{
    test::TempDir cache;
    // The same instant is handed to RemoveOldHandOffFolders, so the ages are exact whatever time
    // the test takes.
    const auto now = fs::file_time_type::clock::now();
    const fs::path old = cache / "handoff-old";
    const fs::path recent = cache / "handoff-new";
    const fs::path other = cache / "kept";
    for (const fs::path &folder : {old, recent, other}) {
        fs::create_directories(folder);
        std::ofstream(folder / "a.jpg") << "x";
    }
    // Times are set after a.jpg is written, since creating the file would update the folder's
    // time.
    fs::last_write_time(old, now - std::chrono::hours(24 * 8));
    fs::last_write_time(recent, now - std::chrono::hours(24 * 6));
    // This folder is 30 days old but is not named handoff-, and it stays.
    fs::last_write_time(other, now - std::chrono::hours(24 * 30));
    RemoveOldHandOffFolders(cache.path(), now);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent / "a.jpg"));
    EXPECT_TRUE(fs::exists(other / "a.jpg"));
}

} // namespace
} // namespace vmk
