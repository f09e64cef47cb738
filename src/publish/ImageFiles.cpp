/*
 * Turns a template's ImageFiles statements into size specs and writes every listed photo as JPEG
 * files in each of those sizes. GenerateImageFiles parses the specs once, reads each photo's
 * stored rendition on the calling thread a fixed distance ahead, and hands photo indices to an
 * OrderedWorkPool. Its workers run WritePhotoSizes with callbacks that decode that rendition and
 * save each size under the job's output folder. Results are taken back one per photo on the
 * calling thread, which also reports progress, checks Cancel and stops at the first failed photo.
 */
#include "publish/ImageFiles.h"

#include "acquire/OrderedWorkPool.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SafePath.h"
#include "publish/TemplateReader.h"

#include <charconv>
#include <limits>

namespace vmk::publish {
namespace {

// Passed to each pool take together with the Cancel check.
constexpr std::chrono::milliseconds kPoll{50};
constexpr std::size_t kMaxPrefix = 102;
constexpr std::string_view kSaveFailed = "Error saving images, operation aborted";

// A missing or non-numeric value reads as 0, as does a negative one.
int Number(const std::string &text)
{
    int value = 0;
    // from_chars stops at the first non-digit and leaves value untouched on failure or overflow,
    // so "640px" reads as 640 and "abc" or an out-of-range number as 0; max then turns "-5" into
    // 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::max(value, 0);
}

// A side of 0 has no limit.
int Limit(int side)
{
    // Half of the int maximum stands for a side without limit, so FitWithin gets a large positive
    // bound instead of 0.
    return side == 0 ? std::numeric_limits<int>::max() / 2 : side;
}

struct PhotoResult
{
    bool ok = true;
    std::string error;
};

} // namespace

std::vector<ImageFileSize> ImageSizeSpecs(const std::vector<std::string> &statements)
{
    std::vector<ImageFileSize> sizes;
    for (const std::string &statement : statements) {
        // Statements past the tenth are ignored.
        if (sizes.size() == kMaxImageSizes)
            break;
        ImageFileSize size;
        size.width = Number(GetTemplateAttribute(statement, "Width"));
        size.height = Number(GetTemplateAttribute(statement, "Height"));
        size.quality = Number(GetTemplateAttribute(statement, "Quality"));
        size.enlarge = IsYes(GetTemplateAttribute(statement, "Enlarge"));
        size.useOriginal = IsYes(GetTemplateAttribute(statement, "UseOriginal"));
        size.prefix = GetTemplateAttribute(statement, "Prefix").substr(0, kMaxPrefix);
        // Computed in long long so that two large sides cannot overflow int; the area is 0
        // whenever either side is 0, so unlimited sizes sort last.
        size.area = static_cast<long long>(size.width) * size.height;
        sizes.push_back(std::move(size));
    }
    // Each later size with a strictly larger area is swapped into slot i, so sizes 800x600,
    // 1600x1200, 0x0 end as 1600x1200, 800x600, 0x0.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        for (std::size_t k = i + 1; k < sizes.size(); ++k) {
            if (sizes[k].area > sizes[i].area)
                std::swap(sizes[i], sizes[k]);
        }
    }
    return sizes;
}

bool WritePhotoSizes(const std::vector<ImageFileSize> &sizes, bool highQuality,
                     const std::function<bool(CIDImage &)> &load,
                     const std::function<bool(CIDImage &, const ImageFileSize &)> &save,
                     std::string &error)
{
    CIDImage working;
    bool loaded = false;
    bool resized = false; // the working image is no longer the rendition's size
    for (const ImageFileSize &size : sizes) {
        const bool unlimited = size.width == 0 || size.height == 0;
        // Reload when nothing is loaded yet, the size asks for the original, the working image is
        // smaller than the size on either side, or an unlimited size follows a shrink and would
        // otherwise get the shrunk image.
        if (!loaded || size.useOriginal || size.width > working.Width()
            || size.height > working.Height() || (unlimited && resized)) {
            if (!load(working)) {
                error = "The photo's picture cannot be read.";
                return false;
            }
            loaded = true;
            resized = false;
        }
        // Fitting happens only when enlarging is allowed or the image covers the size on both
        // sides: a 1000x750 rendition with a 1600x1200 size and no Enlarge is saved unchanged, and
        // a following 800x600 size is fitted from that same image without reloading.
        if (size.enlarge || (working.Width() >= size.width && working.Height() >= size.height)) {
            const int widthBefore = working.Width();
            const int heightBefore = working.Height();
            // With both sides 0 the image is saved as loaded and FitWithin is skipped.
            if (!(size.width == 0 && size.height == 0)
                && working.FitWithin(Limit(size.width), Limit(size.height), highQuality)
                    != codec::kOk) {
                error = std::string(kSaveFailed);
                return false;
            }
            // Once any fit changes the dimensions, resized stays true until the next load.
            resized = resized || working.Width() != widthBefore || working.Height() != heightBefore;
        }
        if (!save(working, size)) {
            error = std::string(kSaveFailed);
            return false;
        }
        if (size.useOriginal)
            loaded = false; // the next size starts from the rendition again
    }
    return true;
}

bool GenerateImageFiles(const WebGenerationJob &job, PhotoPictures &photos, Progress &progress,
                        bool highQuality, unsigned workers, std::string &error)
{
    error.clear();
    const std::vector<ImageFileSize> sizes = ImageSizeSpecs(job.imageSizes);
    const std::size_t count = photos.count();
    if (sizes.empty() || count == 0)
        return true;
    // Workers 0 means the default count; ahead is twice the workers, so 4 workers keep up to 8
    // renditions read beyond the photo being taken.
    workers = workers != 0 ? workers : DefaultWorkerCount();
    const std::size_t ahead = std::size_t{workers} * 2;

    // The pool starts item k only once item k - ahead has been taken, so reading the stored
    // renditions that far ahead before each take keeps every worker fed from this thread.
    std::vector<StoredRendition> stored(count);
    std::size_t readUpTo = 0;
    // readUpTo only grows, so each rendition is read once, in index order and on this thread, as
    // PhotoPictures::read requires; limit is capped at count.
    const auto readAhead = [&](std::size_t limit) {
        for (; readUpTo < std::min(limit, count); ++readUpTo)
            stored[readUpTo] = photos.read(readUpTo);
    };
    readAhead(ahead);

    // Ids are collected here so the workers never call into photos.
    std::vector<std::uint32_t> ids(count);
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = photos.id(i);
    const auto work = [&](std::size_t item) {
        PhotoResult result;
        // The rendition is moved out and its slot emptied so its bytes are freed once this photo
        // is done.
        const StoredRendition picture = std::move(stored[item]);
        stored[item] = {};
        try {
            result.ok = WritePhotoSizes(
                sizes, highQuality,
                [&](CIDImage &image) {
                    return DecodeRendition(picture.bytes, picture.extension, image);
                },
                [&](CIDImage &image, const ImageFileSize &size) {
                    const DataPath file = JoinDataName(job.outputFolder,
                                                       job.fileNamePrefix + size.prefix
                                                           + std::to_string(ids[item]) + ".jpg");
                    return file.ok()
                        && image.SaveFile(file.path, ImageFormat::Jpeg, size.quality) == codec::kOk;
                },
                result.error);
            // Every failure, including an unreadable picture, reaches the user as the save-failed
            // message.
            if (!result.ok && result.error != kSaveFailed)
                result.error = std::string(kSaveFailed);
        } catch (const std::exception &exception) {
            result.ok = false;
            // The exception text is cut to 255 characters.
            result.error =
                "System Error during output\n" + std::string(exception.what()).substr(0, 255);
        }
        return result;
    };

    OrderedWorkPool<PhotoResult> pool(count, workers, ahead, work);
    for (std::size_t i = 0; i < count; ++i) {
        progress.report("Generating image files for " + photos.name(i));
        if (progress.cancelled())
            return false;
        // Before taking photo i, photos up to index i + ahead are read, the furthest the pool may
        // start before this take.
        readAhead(i + ahead + 1);
        PhotoResult result;
        // A false take ends the run like Cancel, with error left empty.
        if (!pool.take(result, kPoll, [&] { return progress.cancelled(); }))
            return false;
        // The first failed photo stops the run; files already written stay.
        if (!result.ok) {
            error = result.error;
            return false;
        }
    }
    return true;
}

} // namespace vmk::publish
