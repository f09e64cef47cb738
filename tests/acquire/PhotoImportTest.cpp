// Import runs into a fresh catalogue: every picture format, corrupt files, sound clips, name
// clashes settled by scripted answers, Cancel, and failures that must leave no half-made photo.

#include "ImportFixture.h"
#include "acquire/PhotoFile.h"
#include "renditions/Renditions.h"

#include <map>
#include <memory>

namespace vmk {
namespace {

using test::ReadFileBytes;

// Each test makes pictures in the fixture's folder and imports them into the fixture's open
// catalogue. It uses Import, or ImportPhotoFiles when it needs its own progress or request. It
// then checks the photo names, the bytes and sizes stored in the numbered slots, and the messages
// shown. Answers are queued before the import that uses them: on prompt for a failed photo (Yes
// goes on, No stops) and on question for a name clash. A failed write is staged through the block
// file's write hook, and a kill or power cut through a fault point replayed on copies of one base
// catalogue.
class PhotoImportTest : public test::ImportFixture
{ };

TEST_F(PhotoImportTest, EveryFormatWithRenditionsByThePolicyAndSoundClips)
{
    // The original of a file that is not a JPEG is stored as a JPEG.
    ASSERT_TRUE(catalogue.SetIntOption("SaveOriginalPhotoFormat", 0, HeaderWrite::Now));
    const auto jpeg = Picture("camera.jpg", "1600x1200");
    const auto png = Picture("drawing.png", "1200x900", "orange-white");
    const auto tiff = Picture("scan.tif", "300x500", "green-black");
    const auto gif = Picture("anim.gif", "100x50", "red-yellow");
    const auto bmp = Picture("paint.BMP", "90x200", "purple-pink");
    const auto broken = Corrupt("broken.jpg");
    const auto voiced = Picture("voiced.JPG", "1024x768");
    // The length 28 keeps the zero bytes inside the literal, which would otherwise end the string
    // after five bytes. A sound file with the photo's base name becomes that photo's clip, as
    // checked below.
    test::WriteFile(dir / "voiced.WAV", std::string("RIFF\x10\0\0\0WAVEfmt sound bytes", 28));
    prompt.queue(PromptAnswer::Yes); // go on after the corrupt file

    // The corrupt file sits in the middle of the list, and the one queued Yes lets the run carry
    // on through gif, bmp and voiced, so 6 are imported and 1 fails.
    const ImportResult result = Import({jpeg, png, tiff, broken, gif, bmp, voiced});
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.imported, 6u);
    EXPECT_EQ(result.failed, 1u);
    // Names are the base names without their extension, with their case kept, in the order the
    // files were given, and the broken file is left out.
    EXPECT_EQ(PhotoNames(),
              (std::vector<std::string>{"camera", "drawing", "scan", "anim", "paint", "voiced"}));
    // Only the failure asks; a fresh catalogue has no name clashes.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(
        prompt.shown()[0].text,
        "Unable to import photo\n" + broken.string()
            + " cannot be used, file is not a valid photo file.\n"
              "JPEG datastream contains no image\nDo you wish to continue with other photos?");

    // Slot 1 holds the original, and a JPEG is kept as it is even under the policy that converts
    // other formats.
    EXPECT_EQ(SlotBytes(*Photo("camera"), 1), ReadFileBytes(jpeg)); // byte for byte
    EXPECT_EQ(OriginalType(*Photo("camera")), "jpg");
    const std::vector<std::uint8_t> pngOriginal = SlotBytes(*Photo("drawing"), 1);
    ASSERT_GE(pngOriginal.size(), 2u);
    // 0xFF 0xD8 is the JPEG start-of-image marker, so the PNG was re-encoded.
    EXPECT_EQ(pngOriginal[0], 0xFF); // a JPEG, not the PNG file
    EXPECT_EQ(pngOriginal[1], 0xD8);
    EXPECT_EQ(OriginalType(*Photo("drawing")), "jpg");
    // The converted original keeps the full 1200 x 900 size; only the renditions are reduced.
    EXPECT_EQ(SlotPictureSize(*Photo("drawing"), 1), (PictureSize{1200, 900}));

    struct Sizes
    {
        const char *name;
        PictureSize fullScreen; // {} when the picture is not larger than the 800 x 600 box
        PictureSize thumbnail;
    };
    // Slot 3 fits an 800 x 600 box and slot 4 a 150 x 100 box, both keeping proportions. So 1600 x
    // 1200 gives 800 x 600 and 133 x 100 (100 / 1200 x 1600 = 133.3), and 90 x 200 gives 45 x 100.
    // Full screen keeps 100 x 50 as it is, but the thumbnail enlarges it by 1.5 to 150 x 75.
    const Sizes kSizes[] = {
        {"camera", {800, 600}, {133, 100}}, {"drawing", {800, 600}, {133, 100}},
        {"scan", {300, 500}, {60, 100}},    {"anim", {100, 50}, {150, 75}},
        {"paint", {90, 200}, {45, 100}},    {"voiced", {800, 600}, {133, 100}},
    };
    for (const Sizes &s : kSizes) {
        DirectoryInfo *photo = Photo(s.name);
        ASSERT_NE(photo, nullptr) << s.name;
        EXPECT_EQ(SlotPictureSize(*photo, 3), s.fullScreen) << s.name;
        EXPECT_EQ(SlotPictureSize(*photo, 4), s.thumbnail) << s.name;
        // Slot 2 stays empty for every format.
        EXPECT_EQ(photo->slot(2), 0u) << s.name;
    }
    // The clip slot holds the WAV file's bytes unchanged; a photo without a matching sound file
    // has 0 there.
    EXPECT_EQ(SlotBytes(*Photo("voiced"), kSoundClipSlot), ReadFileBytes(dir / "voiced.WAV"));
    EXPECT_EQ(Photo("camera")->slot(kSoundClipSlot), 0u);
    ExpectSound();
}

TEST_F(PhotoImportTest, KeptFormatStoresEveryFileByteForByte)
{
    // The seed policy keeps the original's own format.
    const auto png = Picture("drawing.png", "320x240");
    ASSERT_TRUE(Import({png}).completed);
    // Slot 1 holds the PNG itself and its type stays png, unlike under the converting policy of
    // the test above.
    EXPECT_EQ(SlotBytes(*Photo("drawing"), 1), ReadFileBytes(png));
    EXPECT_EQ(OriginalType(*Photo("drawing")), "png");
}

TEST_F(PhotoImportTest, SidewaysCameraPictureIsReducedUprightWithTheWholePictureProportions)
{
    // 2001 x 1001 turned by its orientation tag: the reduced decode must still give the sizes
    // the whole picture would.
    const auto sideways = Picture("sideways.jpg", "2001x1001");
    // Orientation 6 marks the picture as turned a quarter turn, so it shows 1001 wide and 2001
    // high; -n writes the number rather than its text. The odd sizes do not halve evenly (2001 / 2
    // = 1000.5), so sizes taken from a scaled-down decode would round differently.
    ASSERT_TRUE(test::ShellSucceeds("exiftool -q -overwrite_original -n -Orientation=6 "
                                    + test::Quote(sideways)));
    ASSERT_TRUE(Import({sideways}).completed);
    // Height-limited in both boxes: about 300 x 600 for full screen and about 50 x 100 for the
    // thumbnail.
    EXPECT_EQ(SlotPictureSize(*Photo("sideways"), 3), FitWithinSize(1001, 2001, 800, 600));
    EXPECT_EQ(SlotPictureSize(*Photo("sideways"), 4), FitWithinSize(1001, 2001, 150, 100));
    // The original is stored untouched, its orientation tag included.
    EXPECT_EQ(SlotBytes(*Photo("sideways"), 1), ReadFileBytes(sideways));
}

TEST_F(PhotoImportTest, SkipAllIsAskedOnceAndSkipsEveryLaterClash)
{
    const auto a = Picture("a.jpg");
    const auto b = Picture("b.jpg");
    const auto c = Picture("c.jpg");
    ASSERT_TRUE(Import({a, b}).completed);
    // a and b are already in. The one answer to a's clash also covers b's later clash, so b is
    // skipped without asking and only c is added.
    question.queue(kDuplicateSkipAll);
    const ImportResult result = Import({a, c, b});
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(question.asked(),
              (std::vector<std::string>{"Duplicate file name (a) found,\nSelect appropriate option "
                                        "button to process file:"}));
    EXPECT_EQ(result.skipped, 2u);
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"a", "b", "c"}));
    ExpectSound();
}

TEST_F(PhotoImportTest, AddGeneratesUniqueNames)
{
    const auto beach = Picture("Beach.jpg");
    ASSERT_TRUE(Import({beach}).completed);
    // Two answers for two re-imports: the first clash gives Beach(1), and the second finds Beach
    // and Beach(1) taken and gives Beach(2).
    question.queue(kDuplicateAdd);
    question.queue(kDuplicateAdd);
    ASSERT_TRUE(Import({beach}).completed);
    ASSERT_TRUE(Import({beach}).completed);
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"Beach", "Beach(1)", "Beach(2)"}));
}

TEST_F(PhotoImportTest, CancelInTheDialogKeepsThePhotosImportedBeforeIt)
{
    const auto b = Picture("b.jpg");
    ASSERT_TRUE(Import({b}).completed);
    question.queue(kDuplicateCancel);
    // x is added, b clashes, and Cancel stops the run before y; what was added before the cancel
    // stays.
    const ImportResult result = Import({Picture("x.jpg"), b, Picture("y.jpg")});
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.error.empty()); // a cancel is no error
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"b", "x"}));
    ExpectSound();
}

TEST_F(PhotoImportTest, ReplaceSwapsThePhotoOnceTheNewOneIsComplete)
{
    const auto first = Picture("p.jpg", "640x480", "red-black");
    ASSERT_TRUE(Import({first}).completed);
    std::filesystem::create_directory(dir / "new");
    // The file name is the same but the folder differs, so the clash is by name while the content
    // differs (300 x 400 instead of 640 x 480).
    const std::filesystem::path second = dir / "new" / "p.jpg";
    ASSERT_TRUE(test::ShellSucceeds("/usr/bin/convert -size 300x400 gradient:blue-white "
                                    + test::Quote(second)));
    question.queue(kDuplicateReplace);
    ASSERT_TRUE(Import({second}).completed);
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"p"}));
    // Slot 1 now holds the new file's bytes under the same single name.
    EXPECT_EQ(SlotBytes(*Photo("p"), 1), ReadFileBytes(second));
    ExpectSound();
}

TEST_F(PhotoImportTest, ReplaceWithACorruptFileKeepsTheOldPhoto)
{
    const auto good = Picture("p.jpg");
    ASSERT_TRUE(Import({good}).completed);
    // The old thumbnail is kept to show afterwards that it did not change.
    const std::vector<std::uint8_t> thumbnail = SlotBytes(*Photo("p"), 4);
    std::filesystem::create_directory(dir / "bad");
    test::WriteFile(dir / "bad" / "p.jpg", "not a picture");
    question.queue(kDuplicateReplaceAll);
    prompt.queue(PromptAnswer::No); // stop after the failure
    // ReplaceAll settles the clash, the decode of the bad file fails, and No ends the run, so
    // completed is false.
    const ImportResult result = Import({dir / "bad" / "p.jpg"});
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"p"}));
    // The old photo's slots still hold the old thumbnail and original: the photo is swapped only
    // once the new one is whole.
    EXPECT_EQ(SlotBytes(*Photo("p"), 4), thumbnail);
    EXPECT_EQ(SlotBytes(*Photo("p"), 1), ReadFileBytes(good));
    ExpectSound();
}

TEST_F(PhotoImportTest, CancelAfterKFilesLeavesExactlyKPhotos)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(Picture("f" + std::to_string(i) + ".jpg", "200x150"));
    for (const std::size_t k : {0u, 1u, 4u}) {
        // Earlier photos are gathered first and deleted afterwards, so the deletions do not change
        // the list being walked, and each round starts from an empty catalogue.
        std::vector<DirectoryInfo *> earlier;
        for (const auto &record : file.photos())
            earlier.push_back(record.get());
        for (DirectoryInfo *record : earlier)
            ASSERT_TRUE(file.VMK_DeleteRecord(record));
        // As the checks below show, the cancel comes at the report naming file k, so f0 to f(k-1)
        // are added: k = 0 adds none, and k = 4 adds f0 to f3.
        test::CancelAfter cancel(k);
        ImportRequest request;
        request.files = files;
        // Called directly so that the cancelling progress takes the place of the fixture's own.
        const ImportResult result = ImportPhotoFiles(catalogue, request, cancel, prompt, question);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(file.photos().size(), k);
        EXPECT_EQ(result.imported, k);
        EXPECT_EQ(cancel.reports.back(), "Adding f" + std::to_string(k) + " to database");
        ExpectSound();
    }
}

TEST_F(PhotoImportTest, AFailedWriteLeavesNoHalfMadePhoto)
{
    const auto a = Picture("a.jpg", "1200x900");
    const auto b = Picture("b.jpg", "1200x900");
    const auto c = Picture("c.jpg", "1200x900");
    int writes = 0;
    // This first run only counts the writes that a whole import of one 1200 x 900 picture takes.
    file.setWriteHook([&](std::uint64_t) {
        ++writes;
        return true;
    });
    ASSERT_TRUE(Import({a}).completed);
    // The same picture again takes as many writes: one of its last ones fails, after the record
    // was made and while its renditions are stored.
    const int failing = writes - 2;
    // failing is writes - 2, the third-last write of b: with 40 writes counted, the hook refuses
    // write 38.
    writes = 0;
    // The hook returns false for that one write only; c's writes come later and pass, since the
    // count has gone past failing.
    file.setWriteHook([&](std::uint64_t) { return ++writes != failing; });
    prompt.queue(PromptAnswer::Yes);
    const ImportResult result = Import({b, c});
    // An empty hook ends the staging before the catalogue is closed and read again.
    file.setWriteHook({});
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.failed, 1u);
    // b left no record, so the names go from a straight to c.
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"a", "c"}));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(prompt.shown()[0].text.starts_with("Unable to import photo\n"));
    ExpectSound();
    // The catalogue reads back the same after closing.
    catalogue.close();
    // The reopened catalogue has the same two photos, so b left nothing behind in the file either.
    ASSERT_TRUE(catalogue.open(catalogueFile)) << catalogue.lastError();
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"a", "c"}));
    ExpectSound();
}

// An import stopped by a kill or a power cut after any write: the next open finds a sound
// catalogue in which every photo is whole (as the full run stores it) or absent, and the photo
// that was there before is unchanged.
TEST_F(PhotoImportTest, AStoppedImportLeavesOnlyWholePhotos)
{
    // The base catalogue holds one photo, old, and is closed so that its file can be copied.
    ASSERT_TRUE(Import({Picture("old.jpg", "320x240")}).completed);
    catalogue.close();
    const std::vector<std::filesystem::path> pictures = {
        Picture("p1.jpg", "320x240"), Picture("p2.png", "200x300"), Picture("p3.jpg", "300x200")};
    const std::string base = (dir / "base.vmk").string();
    // Every run below starts from a copy of this base.
    std::filesystem::copy_file(catalogueFile, base);

    // Each photo as its values and its stored files.
    using Content = std::pair<std::vector<std::pair<std::string, std::vector<std::uint8_t>>>,
                              std::vector<std::vector<std::uint8_t>>>;
    using Photos = std::map<std::string, Content>;
    // Each photo is keyed by "p:" plus its name and holds its attributes as name and bytes, plus
    // the contents of slots 1 to 5 read with VMK_GetFile.
    const auto readAll = [](BlockFile &f) {
        Photos photos;
        for (const auto &record : f.photos()) {
            Content &content = photos["p:" + record->name];
            for (const Attribute &a : record->attributes)
                content.first.emplace_back(a.name, a.value.bytes());
            for (int slot = 1; slot <= 5; ++slot) {
                std::vector<std::uint8_t> memory;
                EXPECT_TRUE(f.VMK_GetFile(slot, memory, *record)) << f.lastError();
                content.second.push_back(memory);
            }
        }
        return photos;
    };
    // Imports into a copy of the base with the fault point; returns the writes made.
    const auto importWith = [&](std::shared_ptr<BlockDevice::FaultPoint> fault) {
        std::filesystem::remove(catalogueFile);
        std::filesystem::copy_file(base, catalogueFile);
        ScriptedUserPrompt quiet; // a failed photo ends the run (the cautious answer)
        BlockFile target(quiet);
        // The fault point counts every write this file makes; the count is returned below.
        target.setFaultPoint(fault);
        Catalogue opened(target, settings, SettingsMirror::Off);
        EXPECT_TRUE(opened.open(catalogueFile));
        ImportRequest request;
        request.files = pictures;
        // One worker keeps the writes in the same order from run to run, so a given stop number
        // falls at the same point each time.
        request.workers = 1;
        ImportPhotoFiles(opened, request, progress, quiet, question);
        opened.close();
        // This is the number of writes the run made; the full run's count is used to choose the
        // stop points.
        return fault->writes;
    };
    // Opens for writing (which finishes what a stop cut off), verifies and reads every photo.
    const auto settle = [&] {
        ScriptedUserPrompt quiet;
        BlockFile settled(quiet);
        EXPECT_TRUE(settled.VMK_OpenDatabase(catalogueFile, false)) << settled.lastError();
        SilentProgress check;
        // Verification must pass after every stop, as well as the photos' contents matching.
        EXPECT_TRUE(settled.VMK_VerifyDatabase(check)) << settled.lastError();
        return readAll(settled);
    };
    // The largest count is never reached, so this run completes and gives both the total number of
    // writes and the whole content of each photo.
    const std::uint64_t writes = importWith(std::make_shared<BlockDevice::FaultPoint>(
        ~std::uint64_t{0}, BlockDevice::FaultPoint::Kind::Kill));
    const Photos after = settle();
    // This is old plus the three new photos.
    ASSERT_EQ(after.size(), 4u);
    // This gives about 24 stop points per kind. With 480 writes the step is 20 and stops fall at
    // 0, 20, ... 460; with fewer than 24 writes the step is 1 and every write is tried.
    const std::uint64_t step = std::max<std::uint64_t>(1, writes / 24);
    for (const auto kind :
         {BlockDevice::FaultPoint::Kind::Kill, BlockDevice::FaultPoint::Kind::PowerCut}) {
        for (std::uint64_t stop = 0; stop < writes; stop += step) {
            SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of "
                         + std::to_string(writes));
            importWith(std::make_shared<BlockDevice::FaultPoint>(stop, kind));
            const Photos now = settle();
            EXPECT_TRUE(now.contains("p:old"));
            for (const auto &[name, content] : now) {
                const auto whole = after.find(name);
                // A photo may be missing but never partial: any photo present must equal its
                // full-run content, slots and attributes alike.
                EXPECT_TRUE(whole != after.end() && whole->second == content)
                    << name << " is not whole";
            }
            // The first failing stop ends the test, so one fault is not reported again for every
            // later run.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(PhotoImportTest, DefaultsAreCopiedAndTheirDateWins)
{
    const ColumnDefinition *notes = catalogue.findColumn("Notes");
    const ColumnDefinition *date = catalogue.findColumn("Date");
    ASSERT_TRUE(notes && date);
    ImportRequest request;
    request.files = {Picture("IMG_0001.JPG"), Picture("IMG_0002.JPG")};
    // The prefix is put before each base name unchanged, its space included.
    request.prefix = "Trip ";
    // Defaults are stored as encoded values, and each photo must read them back as given.
    request.defaults = {{notes->attributeName(), EncodeTextValue("holiday")},
                        {date->attributeName(), EncodeDateTimeValue({1999, 5, 6, 0})}};
    ASSERT_TRUE(ImportPhotoFiles(catalogue, request, progress, prompt, question).completed);
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"Trip IMG_0001", "Trip IMG_0002"}));
    for (const char *name : {"Trip IMG_0001", "Trip IMG_0002"}) {
        EXPECT_EQ(FormatColumnValue(*Photo(name), *notes), "holiday");
        std::vector<std::uint8_t> value;
        // The date is read as raw attribute bytes and decoded, so the check compares the stored
        // value rather than its formatting.
        BlockFile::GetAttribute(date->attributeName(), *Photo(name), value);
        EXPECT_EQ(DecodeDateTimeValue(value), (DateTimeValue{1999, 5, 6, 0}));
    }
}

TEST_F(PhotoImportTest, ProgressNamesEachPhoto)
{
    // 100 reports are more than two files make, so nothing is cancelled and the watcher only
    // records the reports.
    test::CancelAfter watch(100);
    ImportRequest request;
    request.files = {Picture("one.jpg"), Picture("two.png")};
    ASSERT_TRUE(ImportPhotoFiles(catalogue, request, watch, prompt, question).completed);
    EXPECT_EQ(watch.reports,
              (std::vector<std::string>{"Adding one to database", "Adding two to database"}));
}

} // namespace
} // namespace vmk
