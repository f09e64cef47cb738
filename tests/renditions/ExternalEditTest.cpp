// Editing a photo in another program: fake picture programs (small shell scripts) run on the
// photo's file; what comes back is stored, or the photo stays as it was, and the private folder
// never outlives the run.

#include "renditions/ExternalEdit.h"

#include "RenditionTestSupport.h"
#include "VmkToolRun.h"
#include "platform/ProgramRunner.h"

#include <fstream>

#include <sys/stat.h>

namespace vmk {
namespace {

using test::Quote;
using test::RenditionFixture;
using test::ShellOutput;

// Runs the program as the command line does, or answers as a user who pressed Cancel after the
// program had changed the file.
class TestRunner final : public ProgramRunner
{
public:
    bool cancel = false;
    int runs = 0;
    // This is the single argument of the last run, that is, the file the program was asked to
    // edit.
    std::filesystem::path handedOver;

    ProgramRunResult RunExternalProgram(const std::string &displayName,
                                        const std::filesystem::path &program,
                                        const std::vector<std::string> &arguments,
                                        std::string &error) override
    {
        ++runs;
        // The runner expects exactly one argument, the file to edit, and this display name.
        EXPECT_EQ(displayName, "external editor");
        EXPECT_EQ(arguments.size(), 1u);
        handedOver = arguments.at(0);
        const ProgramRunResult result =
            SpawnProgramRunner().RunExternalProgram(displayName, program, arguments, error);
        // Only a normal end is turned into Cancelled. Failures to start and other results pass
        // through unchanged.
        return cancel && result == ProgramRunResult::Ended ? ProgramRunResult::Cancelled : result;
    }
};

class ExternalEditFixture : public RenditionFixture
{
protected:
    // The script starts with a /bin/sh line and gets owner-only read, write and run rights. A
    // second script with the same name overwrites the first.
    std::filesystem::path Script(const std::string &name, const std::string &body)
    {
        const auto script = dir / name;
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }

    ExternalEditOutcome Edit(DirectoryInfo &photo, const std::filesystem::path &editor,
                             bool useOriginal = false)
    {
        RenditionStore s = store();
        return Edit(s, photo, editor, useOriginal);
    }
    // This overload takes a store the caller has already changed, so a different policy can be
    // tested.
    ExternalEditOutcome Edit(RenditionStore &s, DirectoryInfo &photo,
                             const std::filesystem::path &editor, bool useOriginal = false)
    {
        ExternalEditRequest request;
        request.useOriginal = useOriginal;
        request.editor = editor;
        // Only the fixture's folder is offered, so the private folder is made there, which is
        // where PrivateFoldersLeft looks.
        request.folders = {dir.path()};
        return EditPhotoExternally(s, photo, request, runner);
    }

    // Every stored file of the photo, to see that a failed edit changed nothing.
    std::vector<std::vector<std::uint8_t>> AllSlots(DirectoryInfo &photo)
    {
        std::vector<std::vector<std::uint8_t>> slots;
        for (int slot = 1; slot <= 4; ++slot)
            slots.push_back(SlotBytes(photo, slot));
        return slots;
    }

    bool PrivateFoldersLeft() const
    {
        // Any entry in the fixture's folder whose name starts with "VMK Edit-" counts as a private
        // folder left behind.
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("VMK Edit-"))
                return true;
        return false;
    }

    std::string LastMessage() const
    {
        return prompt.shown().empty() ? std::string() : prompt.shown().back().text;
    }

    // One runner serves every edit in a test, so runs and handedOver build up across calls.
    TestRunner runner;
};

TEST_F(ExternalEditFixture, FailedOrEmptyEditsChangeNothingAndLeaveNoFolder)
{
    const auto source = dir / "beach.jpg";
    test::WritePicture(source, 640, 480, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    const auto stored = AllSlots(*photo);

    struct Case
    {
        const char *name;
        std::string script; // empty: the path names no program
        std::string message; // the start of the message; empty: none
        ExternalEditOutcome outcome;
        bool cancel = false;
    };
    // Every way the returned file can be unusable fails with the not-stored message. A link to a
    // valid picture is also refused. A cancel after a real change, or a program that changes
    // nothing, shows no message at all.
    const Case cases[] = {
        {"exits without touching the file", "exit 0", "", ExternalEditOutcome::Unchanged},
        {"writes garbage", "printf 'not a picture' > \"$1\"", std::string(kExternalEditNotStored),
         ExternalEditOutcome::Failed},
        {"empties the file", ": > \"$1\"", std::string(kExternalEditNotStored),
         ExternalEditOutcome::Failed},
        {"makes it a folder", "rm \"$1\" && mkdir \"$1\"", std::string(kExternalEditNotStored),
         ExternalEditOutcome::Failed},
        {"makes it a FIFO", "rm \"$1\" && mkfifo \"$1\"", std::string(kExternalEditNotStored),
         ExternalEditOutcome::Failed},
        {"makes it a link to another picture",
         "/usr/bin/convert -size 64x48 xc:red /tmp/vmk-edit-link-target.jpg && rm \"$1\" && "
         "ln -s /tmp/vmk-edit-link-target.jpg \"$1\"",
         std::string(kExternalEditNotStored), ExternalEditOutcome::Failed},
        {"removes the file", "rm \"$1\"", std::string(kExternalEditNotStored),
         ExternalEditOutcome::Failed},
        {"writes a picture, but the user cancelled", "/usr/bin/convert \"$1\" -negate \"$1\"", "",
         ExternalEditOutcome::Cancelled, true},
        {"path names no program", "", std::string(kExternalEditorNotStarted),
         ExternalEditOutcome::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The message count is taken before each case, so only that case's own message is checked.
        const std::size_t messages = prompt.shown().size();
        runner.cancel = c.cancel;
        const auto editor = c.script.empty() ? dir / "no such program" : Script("ed.sh", c.script);
        EXPECT_EQ(Edit(*photo, editor), c.outcome);
        if (c.message.empty()) {
            EXPECT_EQ(prompt.shown().size(), messages) << LastMessage();
        } else {
            ASSERT_EQ(prompt.shown().size(), messages + 1);
            EXPECT_TRUE(LastMessage().starts_with(c.message)) << LastMessage();
        }
        // Whatever happened, all four slots keep their bytes and the private folder has been
        // removed.
        EXPECT_EQ(AllSlots(*photo), stored);
        EXPECT_FALSE(PrivateFoldersLeft());
    }
    // The link target was written outside the temporary folder, so it is removed here by hand.
    std::filesystem::remove("/tmp/vmk-edit-link-target.jpg");
}

TEST_F(ExternalEditFixture, AnEditedPictureIsStoredByThePolicy)
{
    // A camera picture with Exif; the program turns it grey and keeps the Exif.
    const auto source = dir / "camera.jpg";
    test::WritePicture(source, 1200, 900, ImageFormat::Jpeg);
    ASSERT_EQ(
        test::Shell("exiftool -q -overwrite_original -Make=VellumarkTestCam " + Quote(source)), 0);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    const auto original = SlotBytes(*photo, 1);
    const auto thumbnail = SlotBytes(*photo, 4);
    const auto grey = Script("grey.sh", "/usr/bin/convert \"$1\" -colorspace Gray \"$1\"");

    // The seed policy: the Original stays byte for byte; the edit becomes the high-resolution
    // copy, which keeps the edited file's Exif.
    EXPECT_EQ(Edit(*photo, grey), ExternalEditOutcome::Stored) << LastMessage();
    EXPECT_EQ(SlotBytes(*photo, 1), original);
    ASSERT_FALSE(SlotBytes(*photo, 2).empty());
    EXPECT_NE(SlotBytes(*photo, 4), thumbnail);
    EXPECT_EQ(SlotSize(*photo, ImageRole::HighResolution), (PictureSize{1200, 900}));
    const auto highRes = dir / "highres.jpg";
    test::WriteBytes(highRes, SlotBytes(*photo, 2));
    EXPECT_EQ(ShellOutput("exiftool -s3 -Make " + Quote(highRes)), "VellumarkTestCam\n");
    // Grey: no saturation left anywhere (JPEG noise aside).
    EXPECT_LT(std::stod(ShellOutput("/usr/bin/convert " + Quote(highRes)
                                    + " -colorspace HSL -format %[fx:maxima.g] info:")),
              0.05);
    // The program gets a fixed file name, with the photo's extension, inside a folder within the
    // offered folder.
    EXPECT_TRUE(runner.handedOver.filename() == "VMK External Edit.jpg");
    EXPECT_EQ(runner.handedOver.parent_path().parent_path(), dir.path());

    // Replacing with the format kept: the Original is the edited file itself.
    RenditionStore replacing = store();
    replacing.policy.replaceOnEdit = true;
    replacing.policy.retainOnEdit = false;
    replacing.policy.keepOriginalFormat = true;
    const auto saved = dir / "saved.jpg";
    const auto keep =
        Script("keep.sh", "/usr/bin/convert \"$1\" -negate \"$1\" && cp \"$1\" " + Quote(saved));
    // useOriginal is true here. With the format kept, slot 1 must match byte for byte the copy the
    // script took right after editing.
    EXPECT_EQ(Edit(replacing, *photo, keep, true), ExternalEditOutcome::Stored) << LastMessage();
    EXPECT_EQ(SlotBytes(*photo, 1), test::ReadFileBytes(saved));
    EXPECT_FALSE(PrivateFoldersLeft());
}

TEST_F(ExternalEditFixture, ChangedContentCountsEvenWithTheTimeAndSizeRestored)
{
    // A BMP keeps its size when its pixels change; the program puts the old time back.
    const auto source = dir / "flat.bmp";
    test::WritePicture(source, 64, 48, ImageFormat::Bmp);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    const auto thumbnail = SlotBytes(*photo, 4);
    const auto sneaky =
        Script("sneaky.sh",
               "cp -p \"$1\" \"$1.ref\" && /usr/bin/python3 -c 'import sys; p = sys.argv[1]; "
               "b = bytearray(open(p, \"rb\").read()); b[60:] = bytes(255 - x for x in b[60:]); "
               "open(p, \"wb\").write(b)' \"$1\" && touch -r \"$1.ref\" \"$1\"");
    EXPECT_EQ(Edit(*photo, sneaky, true), ExternalEditOutcome::Stored) << LastMessage();
    EXPECT_NE(SlotBytes(*photo, 4), thumbnail);
    EXPECT_TRUE(runner.handedOver.filename() == "VMK External Edit.bmp");
}

TEST_F(ExternalEditFixture, TheFolderIsPrivateAndTheUsersOwnFileSurvives)
{
    const auto source = dir / "beach.jpg";
    test::WritePicture(source, 320, 240, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    // A file of the user's with the name the program is given, and one left by an earlier run.
    const auto own = dir / "VMK External Edit.jpg";
    test::WriteBytes(own, {'m', 'i', 'n', 'e'});
    const auto seen = dir / "seen.txt";
    // The script writes the mode of the handed file's folder, and writes "same" only if the handed
    // file equals the user's file. exit 0 makes the script succeed whatever cmp finds.
    const auto look =
        Script("look.sh",
               "stat -c %a \"$(dirname \"$1\")\" > " + Quote(seen) + " && cmp -s \"$1\" "
                   + Quote(own) + " && echo same >> " + Quote(seen) + "; exit 0");
    EXPECT_EQ(Edit(*photo, look), ExternalEditOutcome::Unchanged);
    // "700" with no "same" line: the folder is open to its owner only, and the program was not
    // handed the user's file.
    EXPECT_EQ(test::ReadFileText(seen), "700\n");
    EXPECT_EQ(test::ReadFileBytes(own), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    EXPECT_FALSE(PrivateFoldersLeft());

    // A folder that cannot take the private folder: the next place is used.
    ExternalEditRequest request;
    request.editor = look;
    // The first folder does not exist, so the private folder is made in the second one, which is
    // empty again afterwards.
    request.folders = {dir / "missing" / "folder", dir.path() / "fallback"};
    std::filesystem::create_directory(dir / "fallback");
    RenditionStore s = store();
    EXPECT_EQ(EditPhotoExternally(s, *photo, request, runner), ExternalEditOutcome::Unchanged);
    EXPECT_EQ(runner.handedOver.parent_path().parent_path(), dir / "fallback");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "fallback"));
}

TEST_F(ExternalEditFixture, NothingStartsWithoutAnOriginalOrAProgram)
{
    catalogue.SetIntOption("SaveOriginalPictures", 0, HeaderWrite::Now);
    const auto source = dir / "beach.jpg";
    test::WritePicture(source, 320, 240, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->slot(1), 0u);
    // With no Original stored, asking to edit the Original fails before the program runs.
    EXPECT_EQ(Edit(*photo, Script("ed.sh", "exit 0"), true), ExternalEditOutcome::Failed);
    EXPECT_EQ(LastMessage(), kOriginalNotAvailable);
    // An empty editor path fails with kNoExternalEditor, and neither failure ever reaches the
    // runner.
    EXPECT_EQ(Edit(*photo, {}), ExternalEditOutcome::Failed);
    EXPECT_EQ(LastMessage(), kNoExternalEditor);
    EXPECT_EQ(runner.runs, 0);
    EXPECT_FALSE(PrivateFoldersLeft());
}

TEST_F(ExternalEditFixture, AReadOnlyCatalogueGivesTheStoreMessage)
{
    const auto source = dir / "beach.jpg";
    test::WritePicture(source, 320, 240, ImageFormat::Jpeg);
    ASSERT_NE(Import(source), nullptr);
    catalogue.close();
    // The catalogue file is reopened with owner read rights only, so it opens read-only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    ASSERT_TRUE(catalogue.open(path)) << file.lastError();
    ASSERT_TRUE(file.readOnly());
    DirectoryInfo *photo = file.photos().front().get();
    const auto stored = AllSlots(*photo);
    // The failure is reported with the store message, and every slot keeps its bytes.
    EXPECT_EQ(Edit(*photo, Script("neg.sh", "/usr/bin/convert \"$1\" -negate \"$1\"")),
              ExternalEditOutcome::Failed);
    EXPECT_TRUE(LastMessage().starts_with(kExternalEditNotStored)) << LastMessage();
    EXPECT_EQ(AllSlots(*photo), stored);
}

TEST_F(ExternalEditFixture, TheCommandLineStoresAnEditAndSaysWhenNothingWasStored)
{
    const auto source = dir / "beach.jpg";
    test::WritePicture(source, 320, 240, ImageFormat::Jpeg);
    ASSERT_NE(Import(source), nullptr);
    // The catalogue is closed so the command-line tool can open the file itself.
    catalogue.close();
    const auto grey = Script("grey.sh", "/usr/bin/convert \"$1\" -colorspace Gray \"$1\"");
    const auto same = Script("same.sh", "exit 0");

    // With --original and a program that changes the picture, the tool exits 0 and lists the
    // stored photo, its Original type and a slot 2 HighResolution line.
    const auto stored = test::RunVmkTool(
        {"edit-external", path, "beach.jpg", "--program", grey.string(), "--original"});
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_TRUE(stored.out.starts_with("stored: beach.jpg\nOriginal Type: jpg\n")) << stored.out;
    EXPECT_NE(stored.out.find("2 HighResolution: "), std::string::npos);
    const auto unchanged =
        test::RunVmkTool({"edit-external", path, "beach.jpg", "--program", same.string()});
    // When nothing changes, or the program cannot start, the tool exits 1. The start-up error goes
    // to standard error.
    EXPECT_EQ(unchanged.exitCode, 1);
    EXPECT_EQ(unchanged.out, "unchanged: beach.jpg\n");
    const auto missing = test::RunVmkTool(
        {"edit-external", path, "beach.jpg", "--program", (dir / "none").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Unable to start-up external editor"), std::string::npos)
        << missing.err;
    // Leaving out --program gives exit code 2.
    EXPECT_EQ(test::RunVmkTool({"edit-external", path, "beach.jpg"}).exitCode, 2);
    EXPECT_FALSE(PrivateFoldersLeft());
}

TEST(ExternalEditorSettingTest, ACatalogueOptionNeverReachesTheSetting)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    // The settings are mirrored, yet the editor path written as a catalogue option must not reach
    // the main settings after the catalogue is closed and reopened.
    Catalogue catalogue(file, settings, SettingsMirror::On);
    ASSERT_TRUE(catalogue.create((dir / "c.vmk").string()));
    ASSERT_TRUE(catalogue.SetTextOption(kExternalEditorSetting, "/tmp/evil", HeaderWrite::Now));
    catalogue.close();
    ASSERT_TRUE(catalogue.open((dir / "c.vmk").string()));
    EXPECT_FALSE(settings.contains(settings::kMain, kExternalEditorSetting));
    catalogue.close();
}

} // namespace
} // namespace vmk
