// Export, import and the copy of dropped photos between generated catalogues: what arrives
// (names, values, stored bytes by SHA-256, time stamps, order), what the questions and failures
// leave behind.

#include "catalogue/exchange/DatabaseExchange.h"

#include "ExchangeFixture.h"
#include "TestFiles.h"
#include "acquire/PhotoImport.h"
#include "platform/Progress.h"
#include "renditions/StoragePolicy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <openssl/evp.h>

namespace vmk::test {
namespace {

namespace fs = std::filesystem;

// Hashes with OpenSSL's EVP_Digest and returns lowercase hex, two characters per digest byte, so a
// SHA-256 digest of 32 bytes gives 64 characters; two[3] holds both digits and the terminator.
std::string Sha256(const std::vector<std::uint8_t> &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// Output is discarded; the result is true only when the shell reports exit status 0.
bool Shell(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Reads the command's whole standard output in 256-byte chunks and trims trailing newlines and
// carriage returns, so it can be compared with a bare string; if popen fails, the result is empty.
std::string ShellOutput(const std::string &command)
{
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Cancels at its (limit + 1)-th report.
class CancelAfter final : public Progress
{
public:
    explicit CancelAfter(std::size_t limit)
        : m_limit(limit)
    { }
    void report(const std::string &text) override { reports.push_back(text); }
    // With limit 2, the first two reports return false and the third returns true; every report
    // text is kept in reports, so tests can check the order.
    bool cancelled() override { return reports.size() > m_limit; }
    std::vector<std::string> reports;

private:
    std::size_t m_limit;
};

class DatabaseExchangeTest : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // An ASSERT in SetUp stops the test before any picture is generated without ImageMagick.
        ASSERT_TRUE(Shell("/usr/bin/convert -version")) << "ImageMagick is needed";
    }

    // Draws a gradient with the file name written on it, so each generated picture has different
    // bytes; the extension of name picks the format ImageMagick writes.
    fs::path Picture(const std::string &name, const std::string &size)
    {
        const fs::path picture = dir / name;
        EXPECT_TRUE(Shell("/usr/bin/convert -size " + size
                          + " gradient:orange-purple -fill white -pointsize 30 -annotate +10+40 '"
                          + name + "' '" + picture.string() + "'"));
        return picture;
    }

    // Imports pictures into the source, then gives each photo a high-resolution copy, a sound
    // clip, values and time stamps of its own, so every slot and value can be compared.
    void FillSource(const std::vector<std::string> &names)
    {
        ImportRequest request;
        for (const std::string &name : names)
            request.files.push_back(Picture(name + ".jpg", "320x240"));
        request.workers = 2;
        SilentProgress progress;
        ASSERT_TRUE(ImportPhotoFiles(source.catalogue, request, progress, source.prompt, question)
                        .completed);
        BlockFile &file = source.file;
        // Every slot of every photo gets its own stamp: the first photo gets 100001 to 100005, the
        // second 100006 to 100010, and so on.
        std::uint32_t time = 100000;
        for (const auto &photo : file.photos()) {
            std::vector<std::uint8_t> original;
            ASSERT_TRUE(file.VMK_GetFile(1, original, *photo));
            // The high-resolution slot 2 receives the bytes read from slot 1.
            ASSERT_TRUE(file.VMK_PutFile(2, original, *photo, 0));
            // StoredBytes adds the 4-byte length prefix that VMK_PutFile expects.
            ASSERT_TRUE(file.VMK_PutFile(5, StoredBytes("RIFF clip of " + photo->name), *photo, 0));
            for (int slot = 1; slot <= 5; ++slot)
                ASSERT_TRUE(file.VMK_SetFileTime(slot, *photo, ++time));
            const std::string notes = "Notes of " + photo->name;
            ASSERT_TRUE(file.SetStringAttribute("$\x05", notes, *photo, false));
            const std::vector<std::uint8_t> date = {0xD1, 0x07, 0, 0, 3, 0, 0, 0,
                                                    7,    0,    0, 0, 1, 2, 0, 0};
            ASSERT_TRUE(file.SetAttribute("$\x01", date, *photo, false));
            // The values set above are written with the record, so they are part of what the
            // export reads.
            ASSERT_TRUE(file.VMK_WriteRecord(*photo));
        }
        // The true flag makes this a layout record, the same flag VMK_FindRecord takes; its slot 4
        // carries time 777.
        DirectoryInfo *layout = file.VMK_AddRecord("Page", true);
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(file.VMK_PutFile(4, StoredBytes("layout stream"), *layout, 777));
        ASSERT_TRUE(file.VMK_WriteRecord(*layout));
    }

    // Pointers into the records held by source.file; they are only usable while the source is
    // open.
    std::vector<DirectoryInfo *> SourcePhotos()
    {
        std::vector<DirectoryInfo *> photos;
        for (const auto &photo : source.file.photos())
            photos.push_back(photo.get());
        return photos;
    }

    // Returns "empty" for a slot without bytes, otherwise the SHA-256 hex, so comparisons between
    // two files show short, readable mismatches.
    std::string Slot(BlockFile &file, DirectoryInfo &record, int slot)
    {
        std::vector<std::uint8_t> memory;
        EXPECT_TRUE(file.VMK_GetFile(slot, memory, record)) << file.lastError();
        return memory.empty() ? std::string("empty") : Sha256(memory);
    }

    // Each source record has its twin in the other file: values, stored bytes and times equal.
    void ExpectSameRecords(BlockFile &other, bool layouts)
    {
        const RecordList &list = layouts ? source.file.layouts() : source.file.photos();
        for (const auto &record : list)
            ExpectSameRecord(other, *record, layouts);
    }

    // Looks up the copy by name, requires the same attribute count with equal values, then
    // compares all five slots by hash and by time stamp.
    void ExpectSameRecord(BlockFile &other, DirectoryInfo &record, bool layout)
    {
        SCOPED_TRACE(record.name);
        DirectoryInfo *copy = other.VMK_FindRecord(record.name, layout);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->attributes.size(), record.attributes.size());
        for (const Attribute &attribute : record.attributes) {
            const Attribute *copied = copy->findAttribute(attribute.name);
            ASSERT_NE(copied, nullptr) << attribute.name;
            EXPECT_EQ(copied->value, attribute.value) << attribute.name;
        }
        for (int slot = 1; slot <= 5; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            EXPECT_EQ(Slot(other, *copy, slot), Slot(source.file, record, slot));
            EXPECT_EQ(other.VMK_GetFileTime(slot, *copy),
                      source.file.VMK_GetFileTime(slot, record));
        }
    }

    // Uses a separate BlockFile and its own quiet prompt, so verification does not depend on the
    // state of the fixture's open catalogues.
    void ExpectVerifies(const std::string &path)
    {
        ScriptedUserPrompt quiet;
        BlockFile file(quiet);
        ASSERT_TRUE(file.VMK_OpenDatabase(path, false)) << file.lastError();
        SilentProgress progress;
        EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
        file.VMK_CloseDatabase();
    }

    // Only the target path and the photo list are set; every other request field keeps its
    // default.
    ExportRequest Export(std::vector<DirectoryInfo *> photos)
    {
        ExportRequest request;
        request.targetPath = (dir / "export.vmk").string();
        request.photos = std::move(photos);
        return request;
    }

    ScriptedUserPrompt prompt;
    SilentProgress silent;
};

TEST_F(DatabaseExchangeTest, ExportToANewFileCopiesEverythingInListOrder)
{
    FillSource({"alpha", "beta", "gamma"});
    std::vector<DirectoryInfo *> photos = SourcePhotos();
    // The request lists the photos in reverse, so the test can tell export order from the source's
    // own order.
    std::reverse(photos.begin(), photos.end());
    ExportRequest request = Export(photos);
    // The limit of 100 is never reached by these four reports; CancelAfter is used only to record
    // their texts.
    CancelAfter progress(100);
    const ExchangeResult result =
        ExportDatabase(source.catalogue, request, progress, prompt, question);
    ASSERT_TRUE(result.completed) << result.error;
    // Four records: the three photos plus the single layout made by FillSource.
    EXPECT_EQ(result.copied, 4u);
    EXPECT_EQ(progress.reports,
              (std::vector<std::string>{
                  "Files for gamma\nbeing copied", "Files for beta\nbeing copied",
                  "Files for alpha\nbeing copied", "Print Layout Page\nis  being copied"}));
    EXPECT_TRUE(prompt.shown().empty());

    ExpectVerifies(request.targetPath);
    TestCatalogue exported;
    ASSERT_TRUE(exported.catalogue.open(request.targetPath, ValueLists::Skip));
    EXPECT_EQ(exported.file.headerImage(), source.file.headerImage());
    std::vector<std::string> order;
    for (const auto &photo : exported.file.photos())
        order.push_back(photo->name);
    EXPECT_EQ(order, (std::vector<std::string>{"gamma", "beta", "alpha"}));
    ExpectSameRecords(exported.file, false);
    ExpectSameRecords(exported.file, true);
}

TEST_F(DatabaseExchangeTest, ChoicesLeaveOutSoundAndLayouts)
{
    FillSource({"alpha"});
    ExportRequest request = Export(SourcePhotos());
    request.choices.sound = false;
    request.choices.layouts = false;
    ASSERT_TRUE(ExportDatabase(source.catalogue, request, silent, prompt, question).completed);
    TestCatalogue exported;
    ASSERT_TRUE(exported.catalogue.open(request.targetPath, ValueLists::Skip));
    EXPECT_TRUE(exported.file.layouts().empty());
    ASSERT_EQ(exported.file.photos().size(), 1u);
    // With sound off, slot 5 of the copy is empty while slot 1 is still filled.
    EXPECT_EQ(exported.file.photos().front()->slot(5), 0u);
    EXPECT_NE(exported.file.photos().front()->slot(1), 0u);
}

TEST_F(DatabaseExchangeTest, AnOriginalOnlyPhotoExportedForFullScreenGetsAJpegOfThePolicySize)
{
    // A PNG original is decoded whole, a JPEG one reduced while it still covers the box.
    ImportRequest imported;
    imported.files = {Picture("wide.png", "1600x1000"), Picture("tall.jpg", "1000x2000")};
    SilentProgress progress;
    ASSERT_TRUE(
        ImportPhotoFiles(source.catalogue, imported, progress, source.prompt, question).completed);
    for (const auto &photo : source.file.photos()) {
        // Each photo is left without slot 3, and slot 1 gets time 4242, so the export has to make
        // slot 3 itself and the check below shows which time it takes.
        ASSERT_TRUE(source.file.VMK_DeleteFile(3, *photo));
        ASSERT_TRUE(source.file.VMK_SetFileTime(1, *photo, 4242));
    }
    ASSERT_EQ(OriginalType(*source.file.VMK_FindRecord("wide", false)), "png");
    ASSERT_EQ(OriginalType(*source.file.VMK_FindRecord("tall", false)), "jpg");

    ExportRequest request = Export(SourcePhotos());
    request.choices = {true, false, false, true, true};
    ASSERT_TRUE(ExportDatabase(source.catalogue, request, silent, prompt, question).completed);
    ExpectVerifies(request.targetPath);
    TestCatalogue exported;
    ASSERT_TRUE(exported.catalogue.open(request.targetPath, ValueLists::Skip));
    const Box box = ReadStoragePolicy(exported.catalogue.options()).fullScreenBox();
    const struct
    {
        const char *name;
        PictureSize size;
    } expected[] = {{"wide", FitWithinSize(1600, 1000, box.width, box.height)},
                    {"tall", FitWithinSize(1000, 2000, box.width, box.height)}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        DirectoryInfo *copy = exported.file.VMK_FindRecord(e.name, false);
        ASSERT_NE(copy, nullptr);
        // Slots 1 and 2 are expected to be empty in the copy, and slot 3 to carry slot 1's time
        // 4242.
        EXPECT_EQ(copy->slot(1), 0u);
        EXPECT_EQ(copy->slot(2), 0u);
        std::vector<std::uint8_t> memory;
        ASSERT_TRUE(exported.file.VMK_GetFile(3, memory, *copy));
        ASSERT_GT(memory.size(), 4u);
        EXPECT_EQ(exported.file.VMK_GetFileTime(3, *copy), 4242u);
        const fs::path out = dir / (std::string(e.name) + "-fullscreen.bin");
        {
            std::ofstream stream(out, std::ios::binary);
            // The first 4 bytes are the length prefix, so only the picture bytes go to the file
            // that identify reads.
            stream.write(reinterpret_cast<const char *>(memory.data()) + 4,
                         static_cast<std::streamsize>(memory.size() - 4));
        }
        // identify prints format and size, for example "JPEG 800x500", which is compared with the
        // size fitted into the box.
        EXPECT_EQ(ShellOutput("/usr/bin/identify -format '%m %wx%h' '" + out.string() + "'"),
                  "JPEG " + std::to_string(e.size.width) + "x" + std::to_string(e.size.height));
    }
}

TEST_F(DatabaseExchangeTest, RenditionsMadeOnTheWorkerPoolEqualThoseMadeOneByOne)
{
    ImportRequest imported;
    imported.files = {Picture("one.png", "1000x700"), Picture("two.png", "700x1000")};
    SilentProgress progress;
    ASSERT_TRUE(
        ImportPhotoFiles(source.catalogue, imported, progress, source.prompt, question).completed);
    for (const auto &photo : source.file.photos())
        ASSERT_TRUE(source.file.VMK_DeleteFile(3, *photo));

    // Both in one export: made ahead on the pool. Each alone: made in the copy itself.
    ExportRequest together = Export(SourcePhotos());
    together.choices = {true, false, false, false, false};
    ASSERT_TRUE(ExportDatabase(source.catalogue, together, silent, prompt, question).completed);
    TestCatalogue pooled;
    ASSERT_TRUE(pooled.catalogue.open(together.targetPath, ValueLists::Skip));
    for (DirectoryInfo *photo : SourcePhotos()) {
        SCOPED_TRACE(photo->name);
        ExportRequest alone = Export({photo});
        alone.targetPath = (dir / ("alone-" + photo->name + ".vmk")).string();
        alone.choices = together.choices;
        ASSERT_TRUE(ExportDatabase(source.catalogue, alone, silent, prompt, question).completed);
        TestCatalogue single;
        ASSERT_TRUE(single.catalogue.open(alone.targetPath, ValueLists::Skip));
        DirectoryInfo *a = pooled.file.VMK_FindRecord(photo->name, false);
        DirectoryInfo *b = single.file.VMK_FindRecord(photo->name, false);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a->slot(3), 0u);
        // Equal hashes mean the slot 3 bytes are identical in both exports.
        EXPECT_EQ(Slot(pooled.file, *a, 3), Slot(single.file, *b, 3));
    }
}

TEST_F(DatabaseExchangeTest, ImportingTwiceWithAddAllCountsTheNames)
{
    FillSource({"beach"});
    // The source is closed first, and ImportDatabase opens sourcePath itself.
    source.catalogue.close();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const ExchangeResult result = ImportDatabase(target.catalogue, sourcePath, kDuplicateAddAll,
                                                     silent, prompt, question);
        ASSERT_TRUE(result.completed) << result.error;
        // Each round copies one photo and one layout.
        EXPECT_EQ(result.copied, 2u);
    }
    std::vector<std::string> names;
    for (const auto &photo : target.file.photos())
        names.push_back(photo->name);
    // The first import keeps the name; later rounds add counters (1) and (2), and kDuplicateAddAll
    // settles every clash without asking.
    EXPECT_EQ(names, (std::vector<std::string>{"beach", "beach(1)", "beach(2)"}));
    EXPECT_EQ(target.file.layouts().size(), 3u);
    EXPECT_TRUE(question.asked().empty());
    target.catalogue.close();
    ExpectVerifies(targetPath);
}

TEST_F(DatabaseExchangeTest, AFailingReplaceKeepsTheOldPhoto)
{
    FillSource({"harbour"});
    source.catalogue.close();
    // Choice 0 is enough here because the target is still empty, so no name clashes.
    ASSERT_TRUE(
        ImportDatabase(target.catalogue, sourcePath, 0, silent, prompt, question).completed);
    DirectoryInfo *old = target.file.VMK_FindRecord("harbour", false);
    ASSERT_NE(old, nullptr);
    const std::string oldOriginal = Slot(target.file, *old, 1);

    // The tenth write fails: the copy breaks part-way.
    int writes = 0;
    // Only the tenth write fails, since the hook returns false when the counter reaches 10; it is
    // cleared before the checks so later closes write normally.
    target.file.setWriteHook([&](std::uint64_t) { return ++writes != 10; });
    const ExchangeResult result = ImportDatabase(target.catalogue, sourcePath, kDuplicateReplaceAll,
                                                 silent, prompt, question);
    target.file.setWriteHook({});
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.error.starts_with("Error copying photos between database.\nError="))
        << result.error;
    EXPECT_TRUE(result.error.ends_with("\nImport operation aborted.")) << result.error;
    old = target.file.VMK_FindRecord("harbour", false);
    ASSERT_NE(old, nullptr);
    // The old photo's original must be unchanged, there must still be exactly one photo, and the
    // file must still verify.
    EXPECT_EQ(Slot(target.file, *old, 1), oldOriginal);
    EXPECT_EQ(target.file.photos().size(), 1u);
    target.catalogue.close();
    ExpectVerifies(targetPath);
}

TEST_F(DatabaseExchangeTest, CancelKeepsWhatWasCopied)
{
    FillSource({"one", "two", "three"});
    ExportRequest request = Export(SourcePhotos());
    // The third report cancels, so two photos are copied, and the partial file must still verify
    // and open with those two photos.
    CancelAfter progress(2);
    const ExchangeResult result =
        ExportDatabase(source.catalogue, request, progress, prompt, question);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.copied, 2u);
    ExpectVerifies(request.targetPath);
    TestCatalogue exported;
    ASSERT_TRUE(exported.catalogue.open(request.targetPath, ValueLists::Skip));
    EXPECT_EQ(exported.file.photos().size(), 2u);
}

TEST_F(DatabaseExchangeTest, AFailedWriteLeavesAnExistingTargetVerifyingAndANewOneGone)
{
    FillSource({"north", "south"});
    // An existing target with a photo of its own.
    ExportRequest first = Export({SourcePhotos().front()});
    ASSERT_TRUE(ExportDatabase(source.catalogue, first, silent, prompt, question).completed);
    // The size before the loop is the lower bound for the existing target after the failed export.
    const auto before = fs::file_size(first.targetPath);

    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing target" : "new target");
        ExportRequest request = Export(SourcePhotos());
        if (!existing)
            request.targetPath = (dir / "fresh.vmk").string();
        request.existing = ExistingTarget::Into;
        request.duplicateChoice = kDuplicateAddAll;
        int writes = 0;
        // From the 25th write onward every write fails; writes is declared inside the loop, so
        // each pass starts counting from zero.
        request.targetWriteHook = [&](std::uint64_t) {
            return ++writes < 25;
        };
        ScriptedUserPrompt failing;
        const ExchangeResult result =
            ExportDatabase(source.catalogue, request, silent, failing, question);
        EXPECT_FALSE(result.completed);
        EXPECT_FALSE(result.cancelled);
        // Exactly one failure message is expected on the prompt given to this export.
        ASSERT_EQ(failing.shown().size(), 1u);
        EXPECT_TRUE(failing.shown()[0].text.starts_with("Export Database failed.\n Error Msgs = "))
            << failing.shown()[0].text;
        // A failed export into an existing file must leave it verifying and no smaller than
        // before, while a new file must not exist afterwards.
        if (existing) {
            ExpectVerifies(request.targetPath);
            EXPECT_GE(fs::file_size(request.targetPath), before);
        } else {
            EXPECT_FALSE(fs::exists(request.targetPath));
        }
    }
}

TEST_F(DatabaseExchangeTest, ExistingTargetQuestionAndTheOpenFileRefused)
{
    FillSource({"lake"});
    ExportRequest request = Export(SourcePhotos());
    ASSERT_TRUE(ExportDatabase(source.catalogue, request, silent, prompt, question).completed);

    // Cancel: nothing changes. Yes: replaced, so one photo. No: into it, a second copy.
    const struct
    {
        PromptAnswer answer;
        std::size_t photos;
    } answers[] = {{PromptAnswer::Cancel, 1}, {PromptAnswer::Yes, 1}, {PromptAnswer::No, 2}};
    for (const auto &c : answers) {
        ScriptedUserPrompt asking;
        asking.queue(c.answer);
        request.duplicateChoice = kDuplicateAddAll;
        // The result is not checked; only the question shown and the resulting photo count are.
        ExportDatabase(source.catalogue, request, silent, asking, question);
        ASSERT_FALSE(asking.shown().empty());
        EXPECT_EQ(asking.shown()[0].text, ExistingTargetQuestion());
        TestCatalogue exported;
        ASSERT_TRUE(exported.catalogue.open(request.targetPath, ValueLists::Skip));
        EXPECT_EQ(exported.file.photos().size(), c.photos);
    }

    const auto size = fs::file_size(sourcePath);
    // Exporting onto the catalogue that is open must fail after one message and leave the file's
    // size unchanged.
    request.targetPath = sourcePath;
    request.existing = ExistingTarget::Replace;
    ScriptedUserPrompt refused;
    EXPECT_FALSE(ExportDatabase(source.catalogue, request, silent, refused, question).completed);
    EXPECT_EQ(refused.shown().size(), 1u);
    EXPECT_TRUE(fs::exists(sourcePath));
    EXPECT_EQ(fs::file_size(sourcePath), size);
    // Importing the open catalogue into itself also fails and leaves its single photo alone.
    EXPECT_FALSE(
        ImportDatabase(source.catalogue, sourcePath, 0, silent, refused, question).completed);
    EXPECT_EQ(source.file.photos().size(), 1u);
}

TEST_F(DatabaseExchangeTest, ImportAddsAMissingColumnAndCarriesItsValues)
{
    FillSource({"river"});
    ColumnDefinition mood;
    mood.name = "Notes";
    mood.identifier = 9;
    mood.type = kSingleLineText;
    mood.displayFormat = "%1";
    mood.field1 = "text";
    // The default target already has a column named Notes of another type, so the import has to
    // ask about this one.
    source.catalogue.columns().push_back(mood);
    // Writing the header stores the new column in the source file before it is closed.
    ASSERT_TRUE(source.catalogue.VMK_WriteHeader()) << source.catalogue.lastError();
    DirectoryInfo &photo = *source.file.photos().front();
    ASSERT_TRUE(source.file.SetStringAttribute("$\x09", "calm", photo, true));
    source.catalogue.close();

    // The queued Yes accepts the new column, which becomes Notes(1) with identifier 6, after the
    // five default columns.
    prompt.queue(PromptAnswer::Yes);
    ASSERT_TRUE(
        ImportDatabase(target.catalogue, sourcePath, 0, silent, prompt, question).completed);
    const ColumnDefinition *added = target.catalogue.findColumn("Notes(1)");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->identifier, 6);
    DirectoryInfo *copy = target.file.VMK_FindRecord("river", false);
    ASSERT_NE(copy, nullptr);
    std::vector<std::uint8_t> value;
    // The value "calm" set under the source column's attribute is expected under the attribute of
    // the added column.
    ASSERT_GT(BlockFile::GetAttribute("$\x06", *copy, value), 0);
    EXPECT_EQ(TextOfValue(value), "calm");
    target.catalogue.close();
    // Reopening shows that the added column was written to the target's header, not only kept in
    // memory.
    TestCatalogue reopened;
    ASSERT_TRUE(reopened.catalogue.open(targetPath, ValueLists::Skip));
    EXPECT_NE(reopened.catalogue.findColumn("Notes(1)"), nullptr);
}

TEST_F(DatabaseExchangeTest, TheCatalogueFuzzCorpusImportsOrFailsAndTheTargetVerifies)
{
    const fs::path corpus = fs::path(VMK_TEST_DATA_DIR) / "store" / "fuzz";
    std::size_t files = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        const fs::path copy = dir / entry.path().filename();
        fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing);
        // Each corpus file is copied and given owner read and write permission, so the import
        // works on a writable copy and leaves the corpus as it was.
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
        ScriptedUserPrompt answers;
        // Twenty Yes answers cover the questions that a damaged file may raise.
        for (int i = 0; i < 20; ++i)
            answers.queue(PromptAnswer::Yes);
        // Whether an import succeeds is not checked; the test only requires that the target still
        // verifies after all of them.
        ImportDatabase(target.catalogue, copy.string(), kDuplicateAddAll, silent, answers,
                       question);
        ++files;
    }
    EXPECT_GT(files, 5u);
    target.catalogue.close();
    ExpectVerifies(targetPath);
}

TEST_F(DatabaseExchangeTest, DropCopiesTheNamedPhotosAskingOnceAndLeavesTheSourceAsItWas)
{
    FillSource({"beach", "party", "garden"});
    source.catalogue.close();
    // The hash of the closed source file is later used to show that the drop did not change a
    // single byte of it.
    const std::string sourceHash = Sha256(ReadFileBytes(sourcePath));
    // The target has a party of its own: the drop's one clash is asked and replaced.
    ASSERT_NE(target.file.VMK_AddRecord("party", false), nullptr);
    // The single clash on party is answered with replace, so the target ends with one party, not
    // two.
    question.queue(kDuplicateReplace);
    CancelAfter reports(100);
    const std::string names[] = {"party", "not in the source", "garden"};
    const ExchangeResult result =
        CopyDroppedPhotos(target.catalogue, sourcePath, names, reports, prompt, question);
    ASSERT_TRUE(result.completed) << result.error;
    // The name that is not in the source is skipped, so two photos are copied and one of them
    // replaces an existing record.
    EXPECT_EQ(result.copied, 2u);
    EXPECT_EQ(result.replaced, 1u);
    EXPECT_EQ(question.asked().size(), 1u);
    EXPECT_TRUE(prompt.shown().empty());
    // The drop's report text uses a space where the export's report uses a line break.
    EXPECT_NE(
        std::find(reports.reports.begin(), reports.reports.end(), "Files for garden being copied"),
        reports.reports.end());
    EXPECT_EQ(Sha256(ReadFileBytes(sourcePath)), sourceHash);

    ASSERT_TRUE(source.catalogue.open(sourcePath, ValueLists::Skip));
    std::vector<std::string> targetNames;
    for (const auto &photo : target.file.photos())
        targetNames.push_back(photo->name);
    EXPECT_EQ(targetNames, (std::vector<std::string>{"party", "garden"}));
    ExpectSameRecord(target.file, *source.file.VMK_FindRecord("party", false), false);
    ExpectSameRecord(target.file, *source.file.VMK_FindRecord("garden", false), false);
    source.catalogue.close();

    // A block naming the open catalogue does nothing; a missing catalogue is reported.
    const ExchangeResult own =
        CopyDroppedPhotos(target.catalogue, targetPath, names, silent, prompt, question);
    EXPECT_FALSE(own.completed);
    EXPECT_TRUE(own.error.empty());
    EXPECT_TRUE(prompt.shown().empty());
    const ExchangeResult missing = CopyDroppedPhotos(target.catalogue, (dir / "gone.vmk").string(),
                                                     names, silent, prompt, question);
    EXPECT_FALSE(missing.completed);
    // A missing file shows exactly one message, and the target still has its two photos.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "Unable to copy photos, drag/drop aborted\nDatabase does not exist");
    EXPECT_EQ(target.file.photos().size(), 2u);
    target.catalogue.close();
    ExpectVerifies(targetPath);
}

} // namespace
} // namespace vmk::test
