#include "acquire/CapturedPhoto.h"

#include "acquire/PhotoImport.h"
#include "acquire/PhotoName.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PhotoRecords.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <cstdio>
#include <ctime>

namespace vmk {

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
            series.lastDate = value.value;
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
                                std::string &error)
{
    RenditionStore store{catalogue.file(), ReadStoragePolicy(catalogue.options()), prompt};
    NewPhoto record;
    record.name = photo.name;
    record.columnValues = photo.values;
    record.valuesFirst = true;
    record.storeRenditions = [&](BlockFile &, DirectoryInfo &target) {
        const StoragePolicy &policy = store.policy;
        if ((policy.saveOriginal || policy.saveHighRes) && !StoreOriginal(store, target, image))
            return false;
        if (policy.saveFullScreen && !StoreFullScreen(store, target, image, true))
            return false;
        return StoreThumbnail(store, target, image, true);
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
