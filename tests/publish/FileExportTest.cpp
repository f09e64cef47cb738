/*
 * Drives ExportPhotoFiles directly, using a catalogue built through vmktool and scripted answers
 * for prompts and duplicate questions. The FileExport fixture writes picture files, imports them
 * and sets a fixed date. Each run then opens the catalogue, looks up the named photos, optionally
 * renames them for that run only, and calls ExportPhotoFiles. Tests check file names and bytes,
 * picture sizes and JPEG quality through identify, the questions and prompts shown, and the
 * information and XML files. The last tests cover the settings check and storing settings with the
 * catalogue.
 */
#include "publish/FileExport.h"

#include "PeerTools.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VmkToolRun.h"
#include "acquire/DuplicateName.h"
#include "catalogue/Catalogue.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

using publish::ExportSettings;

// A catalogue made with vmktool; each test adds the photos it needs.
class FileExport : public ::testing::Test
{
protected:
    // Each test starts from an empty catalogue made by vmktool new, with empty output and source
    // folders.
    void SetUp() override
    {
        ASSERT_EQ(RunVmkTool({"new", m_catalogue}).exitCode, 0);
        std::filesystem::create_directories(m_out);
        std::filesystem::create_directories(m_sources);
    }

    // A picture file imported under its base name; the file stays for comparisons.
    std::filesystem::path addPhoto(const std::string &name, int width, int height,
                                   ImageFormat format = ImageFormat::Jpeg)
    {
        // The file extension follows the chosen format, and the picture is one flat colour saved
        // at quality 90. The photo is imported under the file's base name.
        const auto file = m_sources / (name + (format == ImageFormat::Png ? ".png" : ".jpg"));
        CIDImage image;
        FromRgb(Flat(width, height, 40, 120, 200), image);
        EXPECT_EQ(image.SaveFile(file, format, 90), codec::kOk);
        EXPECT_EQ(RunVmkTool({"import", m_catalogue, file.string()}).exitCode, 0);
        set(name, "Date", "7/03/2004"); // not the day of the import
        return file;
    }

    // Failures are recorded as expectations and do not stop the test.
    void set(const std::string &photo, const std::string &column, const std::string &value)
    {
        EXPECT_EQ(RunVmkTool({"set", m_catalogue, photo, column, value}).exitCode, 0);
    }

    // Exports the named photos (a name may come twice); rename gives photos other names for
    // this run only, as another catalogue's data could hold them.
    publish::ExportOutcome run(const ExportSettings &settings, std::vector<std::string> names,
                               const std::map<std::string, std::string> &rename = {})
    {
        // The lookups must happen while the catalogue is open. The pointers collected point into
        // photos owned by file, so they are used only before file goes out of scope.
        BlockFile file(m_prompt);
        Catalogue catalogue(file, m_settings, SettingsMirror::Off);
        EXPECT_TRUE(catalogue.open(m_catalogue)) << catalogue.lastError();
        std::vector<DirectoryInfo *> photos;
        for (const std::string &name : names) {
            // A name listed twice yields the same pointer twice; this is how a test exports one
            // photo twice in one run.
            const auto found = std::ranges::find_if(
                file.photos(), [&](const auto &photo) { return photo->name == name; });
            EXPECT_NE(found, file.photos().end()) << name;
            photos.push_back(found->get());
        }
        // Renaming comes after all lookups, so a new name cannot make a later name in the list
        // match a different photo.
        for (DirectoryInfo *photo : photos) {
            if (const auto to = rename.find(photo->name); to != rename.end())
                photo->name = to->second;
        }
        const StoragePolicy policy = ReadStoragePolicy(catalogue.options());
        SilentProgress progress;
        publish::ExportSetup setup{file,     policy,   catalogue.columns(), photos,
                                   progress, m_prompt, m_question,          2};
        // The base name photos is what the expected photos.ini and photos.xml files are named
        // after.
        const publish::ExportJob job{settings, m_out, "photos"};
        const publish::ExportOutcome outcome = publish::ExportPhotoFiles(job, setup);
        catalogue.close();
        return outcome;
    }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(m_out))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // Texts of every prompt shown so far, in order. m_prompt lives for the whole test, so messages
    // from earlier runs stay in the list.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const PromptMessage &message : m_prompt.shown())
            texts.push_back(message.text);
        return texts;
    }

    // m_dir must be declared first, because the paths below are initialised from it in declaration
    // order.
    TempDir m_dir;
    std::string m_catalogue = (m_dir / "photos.vmk").string();
    std::filesystem::path m_out = m_dir / "out";
    std::filesystem::path m_sources = m_dir / "sources";
    ScriptedUserPrompt m_prompt;
    ScriptedDuplicateQuestion m_question;
    MemorySettingsStore m_settings;
};

// Only the size choice and the original flag are set; every other setting keeps its default.
ExportSettings Choice(int sizeChoice, bool useOriginal = false)
{
    ExportSettings settings;
    settings.sizeChoice = sizeChoice;
    settings.useOriginal = useOriginal;
    return settings;
}

// Under choice 1, Big is fitted to 800 by 533: 2000 × 800 / 3000 is 533.3, which becomes 533.
// Small and Chart already fit, so their stored bytes are written unchanged, and Chart keeps its
// PNG type.
TEST_F(FileExport, LargePicturesAreFittedSmallOnesKeepTheirStoredBytes)
{
    const auto big = addPhoto("Big", 3000, 2000);
    const auto small = addPhoto("Small", 600, 400);
    const auto chart = addPhoto("Chart", 300, 200, ImageFormat::Png);

    const auto outcome = run(Choice(1), {"Big", "Small", "Chart"});
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.filesWritten, 3u);
    EXPECT_EQ(files(), (std::vector<std::string>{"Big.jpg", "Chart.png", "Small.jpg"}));
    // The larger of the high-resolution and full-screen qualities: both 75 by default.
    EXPECT_EQ(ShellOutput("identify -format '%w %h %Q' " + Quote(m_out / "Big.jpg")), "800 533 75");
    EXPECT_EQ(ReadFileBytes(m_out / "Small.jpg"), ReadFileBytes(small));
    EXPECT_EQ(ReadFileBytes(m_out / "Chart.png"), ReadFileBytes(chart));

    // The picture's own size from the original: its bytes under its own type.
    std::filesystem::remove_all(m_out);
    std::filesystem::create_directories(m_out);
    // With the largest choice and useOriginal, the imported files come back byte for byte. No
    // prompt is shown across either run.
    EXPECT_TRUE(run(Choice(publish::kLargestSizeChoice, true), {"Big", "Chart"}).completed);
    EXPECT_EQ(ReadFileBytes(m_out / "Big.jpg"), ReadFileBytes(big));
    EXPECT_EQ(ReadFileBytes(m_out / "Chart.png"), ReadFileBytes(chart));
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

TEST_F(FileExport, TurnedPicturesAreFittedUpright)
{
    // Stored 3000 x 2000 with the orientation tag "turn 90 degrees": upright 2000 x 3000.
    CIDImage image;
    FromRgb(TestPicture(3000, 2000), image);
    const auto file = m_sources / "Tall.jpg";
    ASSERT_EQ(image.SaveFile(file, ImageFormat::Jpeg, 90), codec::kOk);
    ASSERT_EQ(Shell("exiftool -q -overwrite_original -Orientation#=6 " + Quote(file)), 0);
    ASSERT_EQ(RunVmkTool({"import", m_catalogue, file.string()}).exitCode, 0);
    // The upright picture is 2000 by 3000, and the expected 400 by 600 together with Big's 800 by
    // 533 agree with an 800 by 600 box. Big is held by its width and Tall by its height.
    EXPECT_TRUE(run(Choice(1), {"Tall"}).completed);
    EXPECT_EQ(ShellOutput("identify -format '%w %h' " + Quote(m_out / "Tall.jpg")), "400 600");
    // The reduced decode gives the picture the whole one, turned upright, would.
    CIDImage whole;
    ASSERT_TRUE(LoadPictureFile(file, whole));
    ASSERT_EQ(whole.ResizeTo(400, 600, true), codec::kOk);
    CIDImage exported;
    ASSERT_EQ(exported.LoadFile(m_out / "Tall.jpg"), codec::kOk);
    // A PSNR above 30 allows for two separate JPEG encodings and different scaling paths, while
    // still failing if the picture was turned the wrong way.
    EXPECT_GT(Psnr(ToRgb(whole), ToRgb(exported)), 30.0);
}

// Choice 2 with enlarge scales the 600 by 400 picture up to 1024 by 682: 400 × 1024 / 600 is
// 682.7, which becomes 682. The custom 100 by 100 box gives 100 by 66 the same way. The folder is
// emptied before each case.
TEST_F(FileExport, EnlargementAndCustomSizes)
{
    addPhoto("Small", 600, 400);
    const struct
    {
        ExportSettings settings;
        std::string size;
    } cases[] = {
        {[] {
             ExportSettings s = Choice(2);
             s.enlarge = true;
             return s;
         }(),
         "1024 682"},
        {[] {
             ExportSettings s = Choice(publish::kCustomSizeChoice);
             s.width = 100;
             s.height = 100;
             return s;
         }(),
         "100 66"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        std::filesystem::remove_all(m_out);
        std::filesystem::create_directories(m_out);
        EXPECT_TRUE(run(c.settings, {"Small"}).completed);
        EXPECT_EQ(ShellOutput("identify -format '%w %h' " + Quote(m_out / "Small.jpg")), c.size);
    }
}

// Beach.txt takes the stem Beach, so each Add answer writes the next free numbered name. The
// question quotes the path without an extension. Later steps reuse the folder as earlier steps
// left it.
TEST_F(FileExport, ClashesFollowTheAnswers)
{
    addPhoto("Beach", 300, 200);
    addPhoto("Be[a]ch", 300, 200);
    std::ofstream(m_out / "Beach.txt") << "kept";
    const std::string question = "Duplicate file name (" + (m_out / "Beach").string()
        + ") found,\nSelect appropriate option button to process file:";

    m_question.queue(kDuplicateAdd);
    EXPECT_TRUE(run(Choice(1), {"Beach"}).completed);
    m_question.queue(kDuplicateAdd);
    EXPECT_TRUE(run(Choice(1), {"Beach"}).completed);
    EXPECT_EQ(files(), (std::vector<std::string>{"Beach(1).jpg", "Beach(2).jpg", "Beach.txt"}));
    EXPECT_EQ(m_question.asked(), (std::vector<std::string>{question, question}));

    // A name holding "[" is compared as it stands: "Be[a]ch" clashes with nothing.
    m_question.queue(kDuplicateReplace);
    // Only Beach clashes, so one more question is asked. Replace writes Beach.jpg and leaves the
    // contents of Beach.txt as they were.
    EXPECT_TRUE(run(Choice(1), {"Beach", "Be[a]ch"}).completed);
    EXPECT_EQ(files(),
              (std::vector<std::string>{"Be[a]ch.jpg", "Beach(1).jpg", "Beach(2).jpg", "Beach.jpg",
                                        "Beach.txt"}));
    EXPECT_EQ(ReadFileText(m_out / "Beach.txt"), "kept");
    EXPECT_EQ(m_question.asked().size(), 3u);

    // Skip All holds for the rest of the run; Cancel ends it.
    m_question.queue(kDuplicateSkipAll);
    // Be[a]ch.jpg now exists as well, yet one Skip All answer to the first clash covers the other
    // two entries. Only one more question is asked.
    EXPECT_TRUE(run(Choice(1), {"Beach", "Be[a]ch", "Beach"}).completed);
    EXPECT_EQ(m_question.asked().size(), 4u);
    const auto before = files();
    // Cancel on the first clash ends the run with nothing written and the folder unchanged.
    m_question.queue(kDuplicateCancel);
    const auto cancelled = run(Choice(1), {"Be[a]ch", "Beach"});
    EXPECT_FALSE(cancelled.completed);
    EXPECT_EQ(cancelled.filesWritten, 0u);
    EXPECT_EQ(files(), before);
}

// With the custom choice and no sides set, no picture is written. Only Beach's clip goes out, with
// its bytes unchanged, and Tower, which has no clip, produces nothing.
TEST_F(FileExport, SoundOnlyWritesTheClipsAlone)
{
    addPhoto("Beach", 300, 200);
    addPhoto("Tower", 300, 200);
    const std::vector<std::uint8_t> clip{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    WriteBytes(m_sources / "clip.wav", clip);
    ASSERT_EQ(
        RunVmkTool({"put", m_catalogue, "Beach", "5", (m_sources / "clip.wav").string()}).exitCode,
        0);
    ExportSettings settings = Choice(publish::kCustomSizeChoice);
    settings.soundFiles = true;
    EXPECT_TRUE(run(settings, {"Beach", "Tower"}).completed);
    EXPECT_EQ(files(), std::vector<std::string>{"Beach.wav"});
    EXPECT_EQ(ReadFileBytes(m_out / "Beach.wav"), clip);

    // With pictures, a clash on either file asks once.
    settings.sizeChoice = 1;
    // Beach.wav already exists, so Beach clashes. The single AddAll answer gives both the picture
    // and the clip the same number, 1.
    m_question.queue(kDuplicateAddAll);
    EXPECT_TRUE(run(settings, {"Beach"}).completed);
    EXPECT_EQ(files(), (std::vector<std::string>{"Beach(1).jpg", "Beach(1).wav", "Beach.wav"}));
    EXPECT_EQ(m_question.asked().size(), 1u);
}

// Beach is exported twice under AddAll, giving Beach.jpg and Beach(1).jpg. The information file
// holds one section each for Cafe and Beach, Cafe first. The newline in Notes is written as a bar,
// and Events gets a trailing bar.
TEST_F(FileExport, InformationFileAndDocumentOfTheSelection)
{
    addPhoto("Beach", 300, 200);
    addPhoto("Tower", 300, 200);
    addPhoto("Cafe", 300, 200);
    set("Beach", "Notes", "first line\nsecond line");
    set("Cafe", "Events", "Lunch");
    ExportSettings settings = Choice(1);
    settings.photoInfo = true;
    settings.xmlInfo = true;
    m_question.queue(kDuplicateAddAll);
    EXPECT_TRUE(run(settings, {"Beach", "Cafe", "Beach"}).completed);
    EXPECT_EQ(files(),
              (std::vector<std::string>{"Beach(1).jpg", "Beach.jpg", "Cafe.jpg", "photos.ini",
                                        "photos.xml"}));
    const std::string ini = ReadFileText(m_out / "photos.ini");
    EXPECT_EQ(ini,
              "[Cafe]\r\nDate = 7/03/2004\r\nEvents = Lunch|\r\n\r\n"
              "[Beach]\r\nDate = 7/03/2004\r\nNotes = first line|second line\r\n\r\n");

    // xmllint must parse the document without errors and count three Image elements, one per
    // export. The unselected Tower must not appear in it.
    const std::filesystem::path xml = m_out / "photos.xml";
    EXPECT_EQ(ShellOutput("xmllint --noout " + Quote(xml) + " 2>&1"), "");
    EXPECT_EQ(ShellOutput("xmllint --xpath 'count(//Image)' " + Quote(xml)), "3\n");
    EXPECT_EQ(ReadFileText(xml).find("Tower"), std::string::npos);
}

// The names are changed for this run only. Each becomes a file name inside the output folder, as
// ExportFileName produces, and nothing lands in the parent folder. The information file keeps the
// names as section headings, dropping only the newline.
TEST_F(FileExport, HostileNamesStayInsideTheFolder)
{
    addPhoto("A", 300, 200);
    addPhoto("B", 300, 200);
    addPhoto("C", 300, 200);
    addPhoto("D", 300, 200);
    ExportSettings settings = Choice(1);
    settings.photoInfo = true;
    EXPECT_TRUE(run(settings, {"A", "B", "C", "D"},
                    {{"A", "../x"}, {"B", "a/b"}, {"C", "two\nlines[x]"}, {"D", "<script>"}})
                    .completed);
    EXPECT_EQ(files(),
              (std::vector<std::string>{".._x.jpg", "<script>.jpg", "a_b.jpg", "photos.ini",
                                        "two_lines[x].jpg"}));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.jpg"));
    EXPECT_EQ(ReadFileText(m_out / "photos.ini"),
              "[../x]\r\nDate = 7/03/2004\r\n\r\n[a/b]\r\nDate = 7/03/2004\r\n\r\n"
              "[twolines[x]]\r\nDate = 7/03/2004\r\n\r\n[<script>]\r\nDate = 7/03/2004\r\n\r\n");
}

// Folders named Beach.jpg and Tower.jpg, each with a child so they are not empty, block writing
// those files. ReplaceAll removes any further duplicate questions. The first failure prompt is
// answered Yes and the second No, which ends the run before the repeated Beach, so exactly two
// prompts appear and the folders remain.
TEST_F(FileExport, FailuresAskWhetherToGoOn)
{
    addPhoto("Beach", 300, 200);
    addPhoto("Tower", 300, 200);
    // Folders hold the names: replacing them fails, for root too.
    std::filesystem::create_directories(m_out / "Beach.jpg" / "x");
    std::filesystem::create_directories(m_out / "Tower.jpg" / "x");
    m_question.queue(kDuplicateReplaceAll);
    m_prompt.queue(PromptAnswer::Yes);
    m_prompt.queue(PromptAnswer::No);
    const auto outcome = run(Choice(1), {"Beach", "Tower", "Beach"});
    EXPECT_FALSE(outcome.completed);
    const auto asked = messages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].starts_with("Error exporting Beach\n" + (m_out / "Beach.jpg").string()))
        << asked[0];
    EXPECT_TRUE(asked[1].starts_with("Error exporting Tower\n")) << asked[1];
    EXPECT_TRUE(asked[1].ends_with("\n\nContinue exporting files?")) << asked[1];
    EXPECT_EQ(files(), (std::vector<std::string>{"Beach.jpg", "Tower.jpg"}));
}

// A folder in place of photos.xml makes writing the document fail. The run reports not completed
// with that single message, yet the picture written before it stays.
TEST_F(FileExport, AnUnwritableDocumentIsReported)
{
    addPhoto("Beach", 300, 200);
    std::filesystem::create_directories(m_out / "photos.xml");
    ExportSettings settings = Choice(1);
    settings.xmlInfo = true;
    EXPECT_FALSE(run(settings, {"Beach"}).completed);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error writing XML file to disk"});
    EXPECT_TRUE(std::filesystem::exists(m_out / "Beach.jpg"));
}

// Choice 6 accepts either no sides or both. One side alone, a width of 3001 or a negative width is
// refused. Choice 1 accepts a lone height, and choice 7 is refused.
TEST(ExportSettings, CustomSizesNeedBothSidesOrNeither)
{
    const struct
    {
        int choice;
        int width;
        int height;
        bool accepted;
    } cases[] = {{6, 0, 0, true},      {6, 640, 480, true}, {6, 0, 480, false}, {6, 640, 0, false},
                 {6, 3001, 10, false}, {6, -1, 10, false},  {1, 0, 480, true},  {7, 0, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.choice) + " " + std::to_string(c.width) + "x"
                     + std::to_string(c.height));
        ExportSettings settings;
        settings.sizeChoice = c.choice;
        settings.width = c.width;
        settings.height = c.height;
        EXPECT_EQ(publish::CheckExportSettings(settings).empty(), c.accepted);
    }
}

// The settings are stored in one catalogue session, then read back after reopening with new
// objects. The inner scope ends the first BlockFile and Catalogue before the second open. The
// output folder is expected under two option names.
TEST_F(FileExport, SettingsAreStoredWithTheCatalogue)
{
    ExportSettings settings = Choice(publish::kCustomSizeChoice);
    settings.width = 320;
    settings.height = 240;
    settings.enlarge = true;
    settings.xmlInfo = true;
    {
        BlockFile file(m_prompt);
        Catalogue catalogue(file, m_settings, SettingsMirror::Off);
        ASSERT_TRUE(catalogue.open(m_catalogue));
        ASSERT_TRUE(publish::StoreExportSettings(settings, "/srv/photos", catalogue));
    }
    BlockFile file(m_prompt);
    Catalogue catalogue(file, m_settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(m_catalogue));
    const ExportSettings back = publish::ExportSettingsFromOptions(catalogue.options());
    EXPECT_EQ(back.sizeChoice, 6);
    EXPECT_EQ(back.width, 320);
    EXPECT_EQ(back.height, 240);
    EXPECT_TRUE(back.enlarge);
    EXPECT_TRUE(back.xmlInfo);
    EXPECT_FALSE(back.useOriginal || back.soundFiles || back.photoInfo);
    EXPECT_EQ(catalogue.GetTextOption("ExportFiles_OutputDir", ""), "/srv/photos");
    EXPECT_EQ(catalogue.GetTextOption("ExportFileDirectory", ""), "/srv/photos");
}

} // namespace
} // namespace vmk::test
