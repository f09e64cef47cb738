/*
 * Tests creating a new catalogue file from a typed name: which names are refused and with what
 * message, that a refusal leaves the folder exactly as it was, and that an accepted file's first
 * block holds the default columns and options. ReadHeader parses that block on its own terms and
 * checks the layout as it walks it, so the writer is compared against an independent reader. The
 * last test checks that removal deletes only the very file that was created, not another file
 * later put at the same path.
 */
#include "shell/NewDatabaseFile.h"

#include "TempDir.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// A header reader written from the file format alone: block 0 holds the header record's first
// 4096 bytes, with its own signature and chain link in the first 8; a new catalogue's record
// fits in it.
struct ReadHeader
{
    struct Column
    {
        std::string name;
        int identifier;
        int type;
    };
    std::vector<Column> columns;
    std::vector<std::pair<std::string, std::string>> options; // name, value as text

    // Only the first 4096 bytes are read. Every offset below indexes that block, and every
    // multi-byte field is little-endian, as u16 builds it from the low byte first.
    explicit ReadHeader(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> block(4096);
        in.read(reinterpret_cast<char *>(block.data()), 4096);
        EXPECT_EQ(std::memcmp(block.data(), "VMK", 4), 0);
        const auto u16 = [&](std::size_t at) {
            return block[at] | block[at + 1] << 8;
        };
        const auto u32 = [&](std::size_t at) {
            return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16;
        };
        const auto text = [&](std::size_t at) {
            return std::string(reinterpret_cast<const char *>(block.data() + at));
        };
        // The record's total length is at offset 12 and must fit in the block. The column list's
        // start is stored at offset 8 and must be 104.
        const std::size_t length = u16(12);
        EXPECT_LE(length, 4096u);
        std::size_t at = u16(8);
        EXPECT_EQ(at, 104u);
        // Each column entry is a fixed 155 bytes and begins with its own size. A zero size word
        // ends the list. The name text is at +4, and the identifier and type are single bytes at
        // +20 and +21.
        while (at + 2 <= length && u16(at) != 0) {
            EXPECT_EQ(u16(at), 155);
            columns.push_back({text(at + 4), block[at + 20], block[at + 21]});
            at += 155;
        }
        // The options area must begin 4 bytes past where the column walk stopped. Its first 4
        // bytes hold the option count.
        std::size_t option = u16(10);
        EXPECT_EQ(option, at + 4);
        const std::uint32_t count = u32(option);
        option += 4;
        // Each option entry has a kind byte, a size byte, its name at +2 and its value at +28.
        // Kind 0 is read as a signed 16-bit number, kind 2 as text, and any other kind is only
        // recorded as "array". The walk advances by each entry's own size.
        for (std::uint32_t i = 0; i < count && option < length; ++i) {
            const int kind = block[option];
            const int size = block[option + 1];
            const std::string value = kind == 0 ? std::to_string(std::int16_t(u16(option + 28)))
                : kind == 2                     ? text(option + 28)
                                                : std::string("array");
            options.emplace_back(text(option + 2), value);
            option += static_cast<std::size_t>(size);
        }
        // The last option must end exactly at the record length, so an entry with a wrong size
        // shows up here.
        EXPECT_EQ(option, length);
    }
};

// Accepted names get the extension only when it is missing, and the check ignores case:
// "Upper.VMK" is kept as it is, while "dotted.name" gets ".vmk" appended. A dangling symlink, a
// symlink and a folder all count as an existing name.
TEST(NewDatabaseFileTest, TheNameCheckSaysWhyAndLeavesNothingBehind)
{
    test::TempDir dir;
    const std::string base = dir.path().string();
    std::ofstream(dir / "taken.vmk") << "someone's file";
    fs::create_symlink(dir / "nowhere.vmk", dir / "dangling.vmk");
    fs::create_symlink(dir / "taken.vmk", dir / "link.vmk");
    fs::create_directory(dir / "folder.vmk");
    const struct
    {
        std::string typed;
        std::string_view message;
        std::string created; // the file made when accepted
    } cases[] = {
        {"", kFileNameMissing, ""},
        {base + "/plain", "", base + "/plain.vmk"},
        {base + "/Upper.VMK", "", base + "/Upper.VMK"},
        {base + "/dotted.name", "", base + "/dotted.name.vmk"},
        {base + "/no/such/folder/x.vmk", kDirectoryMissing, ""},
        {base + "/taken.vmk/x", kDirectoryMissing, ""},
        {base + "/taken", kFileNameExists, ""},
        {base + "/dangling.vmk", kFileNameExists, ""},
        {base + "/link.vmk", kFileNameExists, ""},
        {base + "/folder.vmk", kFileNameExists, ""},
        // A folder no file can be made in, whoever runs the test.
        {"/proc/vellumark-test.vmk", kUnableToCreate, ""},
    };
    // The names are sorted so that two listings compare equal whatever order the directory
    // iteration returns.
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        MemorySettingsStore settings;
        ScriptedUserPrompt prompt;
        const auto before = listing();
        const NewFileCheck check = CreateNewDatabaseFile(c.typed, settings, prompt);
        EXPECT_EQ(check.accepted, c.message.empty());
        EXPECT_EQ(check.message, c.message);
        if (c.message.empty()) {
            EXPECT_EQ(check.file.path, c.created);
            EXPECT_TRUE(fs::is_regular_file(c.created));
            EXPECT_EQ(listing().size(), before.size() + 1);
        } else {
            EXPECT_EQ(listing(), before);
        }
        // These two checks run after every case: nothing may appear under /proc, and the existing
        // file must keep its first byte, so no case overwrites it.
        EXPECT_FALSE(fs::exists("/proc/vellumark-test.vmk"));
        EXPECT_EQ(std::ifstream(dir / "taken.vmk").get(), 's');
    }
}

TEST(NewDatabaseFileTest, ANewFileHoldsTheDefaultColumnsAndOptions)
{
    test::TempDir dir;
    MemorySettingsStore settings;
    // The new header copies this setting, which is why option 4 is expected to read "3" below.
    settings.setInt(settings::kMain, "SaveFullScreenFormat", 3); // the user's last choice
    ScriptedUserPrompt prompt;
    const NewFileCheck check = CreateNewDatabaseFile((dir / "new").string(), settings, prompt);
    ASSERT_TRUE(check.accepted) << check.message;
    const ReadHeader header(check.file.path);
    ASSERT_EQ(header.columns.size(), 5u);
    const ReadHeader::Column expected[] = {
        {"Date", 1, 2}, {"Persons", 2, 4}, {"Events", 3, 3}, {"Locations", 4, 6}, {"Notes", 5, 1}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(header.columns[i].name, expected[i].name);
        EXPECT_EQ(header.columns[i].identifier, expected[i].identifier);
        EXPECT_EQ(header.columns[i].type, expected[i].type);
    }
    // Only the first option, the fifth and the last are pinned by value; the rest are only
    // required to exist, at least 8 in all.
    ASSERT_GE(header.options.size(), 8u);
    EXPECT_EQ(header.options[0], (std::pair<std::string, std::string>{"ModifyHighResOnEdit", "0"}));
    EXPECT_EQ(header.options[4],
              (std::pair<std::string, std::string>{"SaveFullScreenFormat", "3"}));
    EXPECT_EQ(header.options.back(),
              (std::pair<std::string, std::string>{"JPEG_ThumbnailQuality", "75"}));
}

TEST(NewDatabaseFileTest, OnlyTheCreatedFileIsRemoved)
{
    test::TempDir dir;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    const NewFileCheck check = CreateNewDatabaseFile((dir / "a.vmk").string(), settings, prompt);
    ASSERT_TRUE(check.accepted);
    // Another file put in its place is left alone.
    fs::rename(dir / "a.vmk", dir / "b.vmk");
    std::ofstream(dir / "a.vmk") << "another";
    EXPECT_FALSE(RemoveCreatedFile(check.file));
    EXPECT_TRUE(fs::exists(dir / "a.vmk"));
    fs::remove(dir / "a.vmk");
    fs::rename(dir / "b.vmk", dir / "a.vmk");
    EXPECT_TRUE(RemoveCreatedFile(check.file));
    EXPECT_FALSE(fs::exists(dir / "a.vmk"));
    // The extension test ignores case. A bare "vmk" has no dot, so it still gets the extension.
    EXPECT_EQ(WithDatabaseExtension("x.Vmk"), "x.Vmk");
    EXPECT_EQ(WithDatabaseExtension("vmk"), "vmk.vmk");
}

} // namespace
} // namespace vmk
