#include "acquire/CapturedPhoto.h"

#include "acquire/PhotoImport.h"
#include "acquire/PhotoName.h"
#include "acquire/ScannedOriginal.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PhotoRecords.h"
#include "images/CIDImage.h"
#include "renditions/Renditions.h"
#include "renditions/StoragePolicy.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace vmk {
namespace {

// A copy of the picture fitted into the box. A picture many times larger (a scan) is first
// averaged down by a whole factor, keeping at least twice the fitted size, as an imported JPEG is
// decoded reduced; the high-quality fit then works on a fraction of the pixels. The picture is
// only read. False when memory is short.
bool FitCopy(const CIDImage &image, const Box &box, CIDImage &fitted)
{
    const PictureSize size = FitWithinSize(image.Width(), image.Height(), box.width, box.height);
    const int factor =
        std::min(image.Width() / (2 * size.width), image.Height() / (2 * size.height));
    if (factor < 2)
        return fitted.CopyResized(image, size.width, size.height, true) == codec::kOk;
    const int width = image.Width() / factor;
    const int height = image.Height() / factor;
    CIDImage reduced;
    if (reduced.Allocate(width, height) != codec::kOk)
        return false;
    // Each band of factor rows is summed down the columns (contiguous, so the compiler vectorises
    // it), then across factor pixels.
    const std::size_t stride = 3 * static_cast<std::size_t>(image.Width());
    const std::size_t used = 3 * static_cast<std::size_t>(width) * factor;
    const std::uint32_t area = static_cast<std::uint32_t>(factor) * factor;
    std::vector<std::uint32_t> columns(used);
    for (int y = 0; y < height; ++y) {
        std::fill(columns.begin(), columns.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint8_t *row =
                image.Pixels() + (static_cast<std::size_t>(y) * factor + dy) * stride;
            for (std::size_t i = 0; i < used; ++i)
                columns[i] += row[i];
        }
        std::uint8_t *out = reduced.Pixels() + static_cast<std::size_t>(y) * 3 * width;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                std::uint32_t sum = 0;
                for (std::size_t dx = 0; dx < static_cast<std::size_t>(factor); ++dx)
                    sum += columns[3 * (x * factor + dx) + c];
                out[3 * x + c] = static_cast<std::uint8_t>((sum + area / 2) / area);
            }
        }
    }
    // The fitted size of the whole picture, which the reduced one may miss by a pixel.
    if (reduced.ResizeTo(size.width, size.height, true) != codec::kOk)
        return false;
    fitted.TakeFrom(reduced);
    return true;
}

// The full-screen copy (when the policy keeps one) and the thumbnail, made from the picture
// without changing it; the thumbnail comes from the full-screen copy when there is one.
bool EncodeSmallCopies(const StoragePolicy &policy, const CIDImage &image, ImportRenditions &out)
{
    CIDImage small;
    const Box box = policy.fullScreenBox();
    if (policy.saveFullScreen) {
        const bool fits = image.Width() <= box.width && image.Height() <= box.height;
        if (!(fits ? small.CopyFrom(image) == codec::kOk : FitCopy(image, box, small)))
            return false;
        out.fullScreen = EncodeRenditionFile(policy, small, ImageRole::FullScreen);
        if (!out.fullScreen
            || small.FitWithin(kThumbnailWidth, kThumbnailHeight, true) != codec::kOk)
            return false;
    } else if (!FitCopy(image, {kThumbnailWidth, kThumbnailHeight}, small)) {
        return false;
    }
    std::optional<std::vector<std::uint8_t>> thumbnail =
        EncodeRenditionFile(policy, small, ImageRole::Thumbnail);
    if (!thumbnail)
        return false;
    out.thumbnail = std::move(*thumbnail);
    return true;
}

} // namespace

CapturedDefaults ProposeCaptured(const Catalogue &catalogue, const CapturedSeries &series)
{
    const BlockFile &file = catalogue.file();
    CapturedDefaults proposal;
    proposal.name = NextNumberedName(series.lastName, [&file](std::string_view name) {
        return file.VMK_FindRecord(name, false) != nullptr;
    });
    const ColumnDefinition *date = FirstDateColumn(catalogue);
    if (date != nullptr && !series.lastDate.empty())
        proposal.values.push_back({date->attributeName(), series.lastDate});
    return proposal;
}

void RememberCaptured(const Catalogue &catalogue, CapturedSeries &series,
                      const CapturedDefaults &answer)
{
    series.used = true;
    series.lastName = answer.name;
    series.lastDate.clear();
    const ColumnDefinition *date = FirstDateColumn(catalogue);
    if (date == nullptr)
        return;
    for (const Attribute &value : answer.values) {
        if (value.name == date->attributeName())
            series.lastDate = value.value.bytes();
    }
}

void SeedScanName(CapturedSeries &series, int year, int month, int day)
{
    if (series.used)
        return;
    char seed[32];
    std::snprintf(seed, sizeof seed, "Scan-%2.2d%2.2d%2.2d-000", month, day, year % 100);
    series.lastName = seed;
    series.lastDate.clear();
}

void SeedScanNameToday(CapturedSeries &series)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        SeedScanName(series, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

DirectoryInfo *AddCapturedPhoto(Catalogue &catalogue, CIDImage &image,
                                const CapturedDefaults &photo, UserPrompt &prompt,
                                std::string &error, ScannedOriginal *scanned)
{
    RenditionStore store{catalogue.file(), ReadStoragePolicy(catalogue.options()), prompt};
    NewPhoto record;
    record.name = photo.name;
    record.columnValues = photo.values;
    record.valuesFirst = true;
    record.storeRenditions = [&](BlockFile &, DirectoryInfo &target) {
        const StoragePolicy &policy = store.policy;
        if (image.IsEmpty())
            return false;
        // The small copies are made on a second thread while this one encodes the original, the
        // largest piece of work; both only read the picture. Everything is encoded before the
        // first write.
        ImportRenditions renditions;
        bool smallMade = false;
        std::thread copies([&] {
            try {
                smallMade = EncodeSmallCopies(policy, image, renditions);
            } catch (const std::bad_alloc &) {
                smallMade = false;
            }
        });
        bool originalMade = true;
        if (policy.saveOriginal || policy.saveHighRes) {
            try {
                if (scanned != nullptr)
                    renditions.original =
                        scanned->take(image, policy.qualityOf(ImageRole::Original));
                if (!renditions.original)
                    renditions.original = EncodeRenditionFile(policy, image, ImageRole::Original);
            } catch (const std::bad_alloc &) {
                renditions.original.reset();
            }
            renditions.originalType = "jpg";
            originalMade = renditions.original.has_value();
        }
        copies.join();
        return originalMade && smallMade && PutImportRenditions(store, target, renditions);
    };
    DirectoryInfo *added = AddPhoto(catalogue.file(), record, error);
    // An encoder that fails leaves no text of its own.
    if (added == nullptr && error.empty())
        error = "The picture could not be encoded.";
    return added;
}

std::string UnableToAddPictureText(const std::string &error)
{
    return "Unable to add photo to database\n" + error;
}

} // namespace vmk
