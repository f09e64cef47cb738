/*
 * Writes the selected photos as files in a folder. ExportPhotoFiles reads the folder listing and,
 * if asked, the ini file; then on the calling thread it reads each photo's chosen rendition a
 * window ahead into inputs, while an OrderedWorkPool runs MakePicture on workers and hands results
 * back in list order through take. For each photo the loop settles a name clash, writes the clip
 * and the picture, adds the names to the listing and the photo's section to the ini. finish saves
 * the ini on every ending and writes the XML document only for a completed run. The settings
 * travel to and from the catalogue's integer and text options.
 */
#include "publish/FileExport.h"

#include "acquire/DuplicateName.h"
#include "acquire/OrderedWorkPool.h"
#include "acquire/PhotoName.h"
#include "catalogue/Catalogue.h"
#include "catalogue/DatabaseOptions.h"
#include "catalogue/OptionKeys.h"
#include "images/CIDImage.h"
#include "images/Codec.h"
#include "images/ImageFormat.h"
#include "platform/Progress.h"
#include "platform/SafePath.h"
#include "platform/UserPrompt.h"
#include "publish/ExportNames.h"
#include "publish/PhotoInfoIni.h"
#include "publish/ReplaceFile.h"
#include "renditions/ExifOrientation.h"
#include "renditions/Renditions.h"
#include "sound/SoundClip.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"

#include <array>
#include <fstream>

namespace vmk::publish {
namespace {

// Given to take together with the cancel check while a result is awaited.
constexpr std::chrono::milliseconds kPoll{50};
// The boxes of size choices 0 to 4, as width and height.
constexpr std::array<Box, 5> kSizeBoxes{
    {{640, 400}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};

constexpr std::string_view kImageSize = "ExportFiles_ImageSize";
constexpr std::string_view kImageWidth = "ExportFiles_ImageWidth";
constexpr std::string_view kImageHeight = "ExportFiles_ImageHeight";
constexpr std::string_view kOriginal = "ExportFiles_Original";
constexpr std::string_view kEnlarge = "ExportFiles_Enlarge";
constexpr std::string_view kSoundFiles = "ExportFiles_SoundFiles";
constexpr std::string_view kPhotoInfo = "ExportFiles_PhotoInfo";
constexpr std::string_view kXmlInfo = "ExportFiles_XML_Info";
constexpr std::string_view kOutputDir = "ExportFiles_OutputDir";
constexpr std::string_view kExportFileDirectory = "ExportFileDirectory";

int Integer(const DatabaseOptions &options, std::string_view name)
{
    // An option name without a key reads as 0.
    const OptionKey *key = FindOptionKey(name);
    return key != nullptr ? IntOption(options, *key) : 0;
}

// What the catalogue's thread reads for a photo before the workers take it.
struct PictureInput
{
    bool found = false;
    // The first 4 bytes are the count; the picture bytes follow.
    std::vector<std::uint8_t> stored; // the stored file: its count, then the bytes
    std::string extension;
};

// What a worker hands back: the bytes of the picture file and its extension, or the reason.
struct PictureOutput
{
    bool ok = true;
    std::vector<std::uint8_t> bytes;
    std::string extension;
    std::string error;
};

// A JPEG larger than the box whichever way it is turned is decoded reduced by the largest of 8,
// 4 and 2 that still covers the fitted size in both orientations, turned upright and resized to
// exactly the size the whole picture would give. False when it is not such a JPEG (or does not
// decode): the caller decodes it whole.
bool DecodeReduced(std::span<const std::uint8_t> stored, Box box, CIDImage &image)
{
    // The caller has already made sure there are more than 4 bytes.
    const std::span<const std::uint8_t> bytes = stored.subspan(4);
    int width = 0;
    int height = 0;
    // Only a JPEG that exceeds the box both as stored and turned a quarter: such a picture is
    // shrunk whichever way TurnUpright leaves it.
    if (FormatFromContent(bytes) != ImageFormat::Jpeg
        || codec::ReadJpegSize(bytes, width, height) != codec::kOk
        || !((width > box.width || height > box.height)
             && (height > box.width || width > box.height)))
        return false;
    const PictureSize fitted = FitWithinSize(width, height, box.width, box.height);
    const PictureSize turned = FitWithinSize(height, width, box.width, box.height);
    // The decoded sides must cover both outcomes: turned.height is the fitted size of the stored
    // width after a turn, turned.width that of the stored height.
    const int needWidth = std::max(fitted.width, turned.height);
    const int needHeight = std::max(fitted.height, turned.width);
    LoadOptions options;
    for (const int denominator : {8, 4, 2}) {
        // Sides divided with rounding up. With width 4000 and needWidth 1024, 8 gives 500 and 4
        // gives 1000, both short, so 2 (2000) is taken if the height also covers.
        if ((width + denominator - 1) / denominator >= needWidth
            && (height + denominator - 1) / denominator >= needHeight) {
            options.jpegScaleDenominator = denominator;
            break;
        }
    }
    // Still 1 when not even half size covers the need, so reducing gains nothing.
    if (options.jpegScaleDenominator == 1)
        return false;
    const int d = options.jpegScaleDenominator;
    if (image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg, options) != codec::kOk
        || !TurnUpright(image))
        return false;
    // Tells whether TurnUpright swapped the sides: the width no longer equals the reduced width
    // but equals the reduced height. With equal reduced sides, fitted is used and the result is
    // the same.
    const bool swapped =
        image.Width() != (width + d - 1) / d && image.Width() == (height + d - 1) / d;
    const PictureSize size = swapped ? turned : fitted;
    // Resized to exactly the fitted size, so the result matches what a full decode and FitWithin
    // give.
    return image.ResizeTo(size.width, size.height, true) == codec::kOk;
}

// Runs on a worker; input is taken by value so its stored bytes can be released before encoding.
PictureOutput MakePicture(PictureInput input, const ExportSettings &settings, int quality)
{
    PictureOutput out;
    if (!input.found || input.stored.size() <= 4) {
        out.ok = false;
        out.error = "The photo has no picture that can be read.";
        return out;
    }
    // The stored bytes without the count and the original's extension, moved into the result.
    const auto unchanged = [&] {
        out.extension = ExportExtension(input.extension, input.stored);
        out.bytes.assign(input.stored.begin() + 4, input.stored.end());
        return std::move(out);
    };
    const std::optional<Box> box = ExportBox(settings);
    // Size choice 5 and any choice without a box keep the original.
    if (!box)
        return unchanged();
    CIDImage image;
    const bool reduced = DecodeReduced(input.stored, *box, image);
    // The full decode is the fallback when a reduced decode did not apply or failed.
    if (!reduced && !DecodeRendition(input.stored, input.extension, image)) {
        out.ok = false;
        out.error = "The photo's picture cannot be decoded.";
        return out;
    }
    // A picture already inside the box is written unchanged, not encoded again, unless enlarge is
    // set; a reduced picture always exceeded the box.
    if (!reduced && !settings.enlarge && image.Width() <= box->width
        && image.Height() <= box->height)
        return unchanged();
    // Frees the stored bytes before encoding, lowering the peak memory a worker holds.
    input.stored = {};
    // A reduced picture is already at its size, so only a whole decode is fitted here.
    if ((!reduced && image.FitWithin(box->width, box->height, true) != codec::kOk)
        || image.SaveMemory(out.bytes, ImageFormat::Jpeg, quality) != codec::kOk) {
        out.ok = false;
        out.error = "The photo's picture cannot be made into a JPEG file.";
        return out;
    }
    out.extension = "jpg";
    return out;
}

// Settles a clash on stem: Add makes it free, Replace keeps it; false to leave the photo out
// (skip), with stop set when the run ends.
bool SettleClash(const FolderListing &listing, const std::filesystem::path &folder,
                 std::string &stem, bool soundOnly, int &choice, DuplicateQuestion &question,
                 bool &stop)
{
    if (!listing.taken(stem, soundOnly))
        return true;
    // Only an answer from kDuplicateAddAll to kDuplicateSkipAll is kept in choice; it then settles
    // every later clash without asking, while any other stored value makes the question come
    // again.
    int answer = choice;
    if (answer < kDuplicateAddAll || answer > kDuplicateSkipAll) {
        const std::u8string base =
            (folder / std::filesystem::path(std::u8string(stem.begin(), stem.end()))).u8string();
        answer = question.ask(DuplicateQuestionText(std::string(base.begin(), base.end()), false),
                              std::string(kExportDuplicateCaption));
        if (answer >= kDuplicateAddAll && answer <= kDuplicateSkipAll)
            choice = answer;
    }
    switch (answer) {
    case kDuplicateAdd:
    case kDuplicateAddAll:
        // The new stem is checked against the listing only, with the same sound-only rule.
        stem = UniqueCounterName(
            stem, [&](std::string_view name) { return listing.taken(name, soundOnly); });
        return true;
    case kDuplicateReplace:
    case kDuplicateReplaceAll:
        return true;
    case kDuplicateSkip:
    case kDuplicateSkipAll:
        return false;
    // Any other answer, such as a cancel, ends the run.
    default:
        stop = true;
        return false;
    }
}

bool WriteExportXml(const ExportJob &job, const ExportSetup &setup, std::string &error)
{
    // Named after the catalogue; trunc replaces an older document of that name.
    const DataPath path = JoinDataName(job.folder, job.catalogueStem + ".xml");
    if (!path.ok()) {
        error = path.error;
        return false;
    }
    std::ofstream file(path.path, std::ios::binary | std::ios::trunc);
    XmlWriter writer(file);
    // Copied into const pointers to match the Photos span.
    const std::vector<const DirectoryInfo *> photos(setup.photos.begin(), setup.photos.end());
    const bool written = file && WriteExportDocument(setup.columns, photos, writer);
    // Closed before the final check so that a failure while flushing counts.
    file.close();
    if (!written || !file) {
        error = "Error writing XML file to disk";
        return false;
    }
    return true;
}

} // namespace

ExportSettings ExportSettingsFromOptions(const DatabaseOptions &options)
{
    ExportSettings settings;
    // An option that is absent or has no key gives 0, so a fresh catalogue starts at size choice 0
    // with every flag off.
    settings.sizeChoice = Integer(options, kImageSize);
    settings.width = Integer(options, kImageWidth);
    settings.height = Integer(options, kImageHeight);
    settings.useOriginal = Integer(options, kOriginal) != 0;
    settings.enlarge = Integer(options, kEnlarge) != 0;
    settings.soundFiles = Integer(options, kSoundFiles) != 0;
    settings.photoInfo = Integer(options, kPhotoInfo) != 0;
    settings.xmlInfo = Integer(options, kXmlInfo) != 0;
    return settings;
}

bool StoreExportSettings(const ExportSettings &settings, const std::string &folder,
                         Catalogue &catalogue)
{
    // Stored as 16-bit integers, the flags as 0 or 1; values that passed CheckExportSettings fit.
    const std::pair<std::string_view, int> integers[] = {
        {kImageSize, settings.sizeChoice}, {kImageWidth, settings.width},
        {kImageHeight, settings.height},   {kOriginal, settings.useOriginal},
        {kEnlarge, settings.enlarge},      {kSoundFiles, settings.soundFiles},
        {kPhotoInfo, settings.photoInfo},  {kXmlInfo, settings.xmlInfo}};
    bool ok = true;
    {
        // The burst lasts to the closing brace, so all ten writes happen inside it.
        const Catalogue::OptionWriteBurst burst(catalogue);
        for (const auto &[name, value] : integers)
            ok = catalogue.SetIntOption(name, static_cast<std::int16_t>(value), HeaderWrite::Now)
                && ok;
        ok = catalogue.SetTextOption(kOutputDir, folder, HeaderWrite::Now) && ok;
        ok = catalogue.SetTextOption(kExportFileDirectory, folder, HeaderWrite::Now) && ok;
    }
    return ok;
}

std::string CheckExportSettings(const ExportSettings &settings)
{
    if (settings.sizeChoice < 0 || settings.sizeChoice > kCustomSizeChoice)
        return "The size choice must be between 0 and 6.";
    // Width and height are not checked for the fixed choices 0 to 5.
    if (settings.sizeChoice != kCustomSizeChoice)
        return {};
    if (settings.width < 0 || settings.width > kLargestCustomSide || settings.height < 0
        || settings.height > kLargestCustomSide)
        return "Please enter an integer between 0 and 3000.";
    // Exactly one side 0 is refused; 0 x 0 means sound only.
    if ((settings.width == 0) != (settings.height == 0))
        return "Enter both a width and a height, or 0 for both to export sound files only.";
    return {};
}

std::optional<Box> ExportBox(const ExportSettings &settings)
{
    if (settings.sizeChoice == kCustomSizeChoice)
        return Box{settings.width, settings.height};
    // Size choice 5, the picture's own size, has no box.
    if (settings.sizeChoice >= 0 && settings.sizeChoice < static_cast<int>(kSizeBoxes.size()))
        return kSizeBoxes[static_cast<std::size_t>(settings.sizeChoice)];
    return std::nullopt;
}

int ExportQuality(const ExportSettings &settings, const StoragePolicy &policy)
{
    if (settings.useOriginal)
        return policy.qualityOf(ImageRole::Original);
    // The larger quality, so a fitted picture is not encoded below either rendition it may come
    // from.
    return std::max(policy.qualityOf(ImageRole::HighResolution),
                    policy.qualityOf(ImageRole::FullScreen));
}

ExportOutcome ExportPhotoFiles(const ExportJob &job, ExportSetup &setup)
{
    ExportOutcome outcome;
    const ExportSettings &settings = job.settings;
    const bool soundOnly = settings.soundOnly();
    const std::size_t count = setup.photos.size();

    FolderListing listing;
    std::string error;
    if (!listing.read(job.folder, error)) {
        setup.prompt.tell("The folder " + job.folder.string() + " cannot be read:\n" + error,
                          PromptIcon::Error);
        return outcome;
    }
    PhotoInfoIni ini(job.folder, job.catalogueStem);
    if (settings.photoInfo && !ini.load(error)) {
        setup.prompt.tell(error, PromptIcon::Error);
        return outcome;
    }
    const int quality = ExportQuality(settings, setup.policy);

    // Renditions are read on this thread only, as far ahead as the pool may run.
    const unsigned workers = setup.workers != 0 ? setup.workers : DefaultWorkerCount();
    // Two items per worker; with 4 workers the catalogue thread keeps up to 8 photos read ahead of
    // the one being written.
    const std::size_t ahead = std::size_t{workers} * 2;
    // One slot per photo; each slot is emptied once its worker has taken it.
    std::vector<PictureInput> inputs(count);
    std::size_t readUpTo = 0;
    const auto readAhead = [&](std::size_t limit) {
        // In a sound-only run nothing is read and readUpTo stays 0.
        for (; !soundOnly && readUpTo < std::min(limit, count); ++readUpTo) {
            DirectoryInfo &photo = *setup.photos[readUpTo];
            EditRendition chosen;
            PictureInput &input = inputs[readUpTo];
            // No rendition leaves found false, and MakePicture reports that the photo has no
            // picture.
            input.found =
                ChooseEditRendition(setup.file, setup.policy, photo, settings.useOriginal, chosen);
            if (input.found) {
                input.stored = ReadRendition(setup.file, photo, chosen.role);
                input.extension = chosen.extension;
            }
        }
    };
    // The first window is filled before the pool is built, so the workers start on inputs already
    // read.
    readAhead(ahead);
    // Runs on the workers and reads only inputs[item]; it relies on the pool running no further
    // than ahead items past the last one taken, which readAhead keeps filled.
    const auto work = [&](std::size_t item) {
        if (soundOnly)
            return PictureOutput{};
        PictureInput input = std::move(inputs[item]);
        // Clears the slot so nothing of the input stays behind once it has been moved out.
        inputs[item] = {};
        try {
            return MakePicture(std::move(input), settings, quality);
        } catch (const std::exception &exception) {
            // An exception becomes a failed result, so the loop's continue question handles it
            // like any other error.
            return PictureOutput{false, {}, {}, exception.what()};
        }
    };
    OrderedWorkPool<PictureOutput> pool(count, workers, ahead, work);

    int choice = kDuplicateNotAsked;
    // The ini is saved on every ending, also after Cancel; a failed save turns the run into an
    // incomplete one, and then no XML is written.
    const auto finish = [&](bool completed) {
        if (settings.photoInfo && !ini.save(error)) {
            setup.prompt.tell(error, PromptIcon::Error);
            completed = false;
        }
        if (completed && settings.xmlInfo && !WriteExportXml(job, setup, error)) {
            setup.prompt.tell(error, PromptIcon::Error);
            completed = false;
        }
        outcome.completed = completed;
        return outcome;
    };
    for (std::size_t i = 0; i < count; ++i) {
        DirectoryInfo &photo = *setup.photos[i];
        setup.progress.report("Exporting " + photo.name);
        if (setup.progress.cancelled())
            return finish(false);
        // One more photo each step: with ahead 8, photo 0 leads to reading up to photo 8.
        readAhead(i + ahead + 1);
        PictureOutput picture;
        // False when the cancel check fires while waiting, which ends the run.
        if (!pool.take(picture, kPoll, [&] { return setup.progress.cancelled(); }))
            return finish(false);

        std::string stem = ExportFileName(photo.name);
        bool stop = false;
        // A sound-only run without sound files writes nothing, so no clash is checked.
        if ((settings.soundFiles || !soundOnly)
            && !SettleClash(listing, job.folder, stem, soundOnly, choice, setup.question, stop)) {
            if (stop)
                return finish(false);
            continue;
        }
        bool ok = true;
        // A photo without a clip writes no .wav file; in a sound-only run that photo then produces
        // no file at all.
        if (settings.soundFiles && HasClip(photo)) {
            std::vector<std::uint8_t> clip;
            ok = ReadClip(setup.file, photo, clip, error)
                && WriteFileReplacing(job.folder, stem + ".wav", clip, error);
            if (ok) {
                listing.add(stem + ".wav");
                ++outcome.filesWritten;
            }
        }
        // The picture is written only after the clip, if any, succeeded.
        if (ok && !soundOnly) {
            ok = picture.ok;
            // Copied even on success; only read when ok turns false.
            error = picture.error;
            const std::string name = stem + "." + picture.extension;
            if (ok)
                ok = WriteFileReplacing(job.folder, name, picture.bytes, error);
            if (ok) {
                listing.add(name);
                ++outcome.filesWritten;
            }
        }
        if (!ok) {
            // Yes moves on to the next photo and keeps any file already written for this one; that
            // photo gets no ini section.
            const PromptAnswer answer = setup.prompt.ask(
                "Error exporting " + photo.name + "\n" + error + "\n\nContinue exporting files?",
                PromptButtons::YesNo, PromptIcon::Error);
            if (answer != PromptAnswer::Yes)
                return finish(false);
            continue;
        }
        // Only photos whose files were all written get their section.
        if (settings.photoInfo)
            ini.setSection(PhotoInfoSection(setup.columns, photo));
    }
    return finish(true);
}

} // namespace vmk::publish
