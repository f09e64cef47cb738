/*
 * Reads the report's settings from the catalogue's named options, writes them back, and orders the
 * caption columns as the photo list shows them. Each read goes through Find, so an option that is
 * missing or stored as another kind reads as its default, and an index option outside its range
 * reads as 0. store defers every write and then writes the page defaults at once.
 * ReportColumnBoxes and caption together turn the chosen codes into one photo's caption text.
 */
#include "print/ReportSettings.h"

#include "catalogue/Catalogue.h"
#include "catalogue/OptionKeys.h"
#include "catalogue/PhotoValues.h"
#include "platform/Text.h"
#include "print/ReportLayout.h"
#include "views/PhotoColumns.h"
#include "views/PreviewCaption.h"

#include <algorithm>

namespace vmk {
namespace {

constexpr std::string_view kOption = "PrintReportOption";
constexpr std::string_view kOptionSide = "PrintReportOptionSide";
constexpr std::string_view kHead1 = "PrintReportHead1";
constexpr std::string_view kHead2 = "PrintReportHead2";
constexpr std::string_view kImageSize = "PrintReportImageSize";
constexpr std::string_view kShowColNames = "PrintReportShowColNames";
constexpr std::string_view kSepValue = "PrintReportSepValue";
constexpr std::string_view kSepString = "PrintReportSepString";
constexpr std::string_view kColumns = "PrintReportColumns";
constexpr std::string_view kFilenames = "PrintReportFilenames";
constexpr std::string_view kBodyFont = "PrintReportBodyFont";
constexpr std::string_view kHead2Font = "PrintReportHead2Font";
constexpr std::string_view kHead1Font = "PrintReportHead1Font";
constexpr std::string_view kPageDefaults = "PrintReportPageDefaults";

// Returns null when the option is missing or is of another kind, so a kind mismatch is treated as
// absence.
const DatabaseOption *Find(const Catalogue &catalogue, std::string_view name, OptionKind kind)
{
    const DatabaseOption *option = catalogue.options().find(name);
    return option != nullptr && option->kind == kind ? option : nullptr;
}

int IndexOption(const Catalogue &catalogue, std::string_view name, int count)
{
    const DatabaseOption *option = Find(catalogue, name, OptionKind::Integer);
    // Example: with count 2 only 0 or 1 is taken; a stored 5 or -1 reads as 0.
    return option != nullptr && option->integer >= 0 && option->integer < count ? option->integer
                                                                                : 0;
}

std::string TitleOption(const Catalogue &catalogue, std::string_view name,
                        std::string_view fallback)
{
    const DatabaseOption *option = Find(catalogue, name, OptionKind::Text);
    // The text is cut to leave one byte of the option's text room; a missing option takes the
    // fallback, cut the same way.
    return std::string(
        CutToByteLimit(option ? std::string_view(option->text) : fallback, kOptionTextBytes - 1));
}

FontDescription FontOption(const Catalogue &catalogue, std::string_view name, int tenths)
{
    const DatabaseOption *option = Find(catalogue, name, OptionKind::Array);
    const FontDescription fallback = DefaultFontDescription(tenths);
    // A stored font that fails its checks also reads as the default of this size.
    return option ? DecodeFontDescription(option->array, fallback) : fallback;
}

} // namespace

std::vector<ColumnBox> ReportColumnBoxes(const ColumnList &columns, const DatabaseOptions &options)
{
    // Boxes start in ColumnBoxes' order, and the stable sort keeps that order for boxes at the
    // same position.
    std::vector<ColumnBox> boxes = ColumnBoxes(columns);
    // Natural list positions: thumbnail, sound, the user columns, the file name.
    const int listColumns = static_cast<int>(columns.size()) + 3;
    const DatabaseOption *stored = options.find(option::kColumnOrder.name);
    if (stored == nullptr || stored->kind != OptionKind::Array)
        return boxes;
    // A missing, wrong-kind or invalid stored order leaves the boxes in that starting order.
    const std::optional<std::vector<int>> order = ValidColumnOrder(stored->array, listColumns);
    if (!order)
        return boxes;
    std::vector<int> position(static_cast<std::size_t>(listColumns));
    // Inverts the order, which lists natural indexes by shown place, into a shown place for each
    // natural index. Example with user columns A and B (listColumns 5) and order {0, 1, 3, 2, 4}:
    // position[3] = 2 and position[2] = 3, so B's boxes sort before A's.
    for (std::size_t shown = 0; shown < order->size(); ++shown)
        position[static_cast<std::size_t>((*order)[shown])] = static_cast<int>(shown);
    const auto displayPosition = [&](const ColumnBox &box) {
        // The code is reduced modulo kCaptionTimeOffset before matching, so a code and that code
        // plus the offset find the same column.
        const int identifier = box.code % kCaptionTimeOffset;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].identifier == identifier)
                return position[i + 2];
        }
        // Boxes that match no user column sort after all the others.
        return listColumns;
    };
    std::stable_sort(boxes.begin(), boxes.end(), [&](const ColumnBox &a, const ColumnBox &b) {
        return displayPosition(a) < displayPosition(b);
    });
    return boxes;
}

ReportSettings ReportSettings::Load(const Catalogue &catalogue, const std::string &path)
{
    ReportSettings settings;
    // Both layout switches are indexes 0 or 1; any other stored value reads as 0.
    settings.twoColumns = IndexOption(catalogue, kOption, 2) == 1;
    settings.photosRight = IndexOption(catalogue, kOptionSide, 2) == 1;
    settings.primaryTitle = TitleOption(catalogue, kHead1, kDefaultPrimaryTitle);
    // With no stored secondary title, the catalogue path is used.
    settings.secondaryTitle = TitleOption(catalogue, kHead2, path);
    settings.sizeIndex = IndexOption(catalogue, kImageSize, kReportPhotoSizes);
    settings.showColumnNames = IndexOption(catalogue, kShowColNames, 2) == 1;
    settings.separator =
        IndexOption(catalogue, kSepValue, static_cast<int>(kSeparatorNames.size()));
    if (const DatabaseOption *codes = Find(catalogue, kColumns, OptionKind::Array)) {
        for (const std::int16_t code : codes->array) {
            // Zero and negative codes are dropped, which removes the zero padding that store
            // writes after the chosen codes.
            if (code > 0)
                settings.codes.push_back(code);
        }
    }
    settings.fileNames = IndexOption(catalogue, kFilenames, 2) == 1;
    settings.bodyFont = FontOption(catalogue, kBodyFont, 80);
    settings.secondaryFont = FontOption(catalogue, kHead2Font, 100);
    settings.primaryFont = FontOption(catalogue, kHead1Font, 120);
    // Without a stored array, the page keeps the PageDefaults defaults: one-inch margins and
    // portrait.
    if (const DatabaseOption *page = Find(catalogue, kPageDefaults, OptionKind::Array))
        settings.page = DecodePageDefaults(page->array);
    // Two columns never hold photos wider than 3 inches.
    if (settings.twoColumns && !TwoColumnsAllowed(settings.sizeIndex))
        settings.sizeIndex = kTwoColumnFallbackSize;
    return settings;
}

bool ReportSettings::store(Catalogue &catalogue) const
{
    OptionArray codeArray{};
    // Codes past kMaxColumnBoxes are not stored, and the rest of the array stays zero.
    std::copy_n(codes.begin(), std::min(codes.size(), kMaxColumnBoxes), codeArray.begin());
    const auto later = HeaderWrite::Later;
    // The chain stops at the first failed write and returns false without trying the rest.
    const bool ok = catalogue.SetIntOption(kOption, twoColumns ? 1 : 0, later)
        && catalogue.SetIntOption(kOptionSide, photosRight ? 1 : 0, later)
        && catalogue.SetTextOption(kHead1, CutToByteLimit(primaryTitle, kReportTitleCharacters),
                                   later)
        && catalogue.SetTextOption(kHead2, CutToByteLimit(secondaryTitle, kReportTitleCharacters),
                                   later)
        && catalogue.SetIntOption(kImageSize, static_cast<std::int16_t>(sizeIndex), later)
        && catalogue.SetIntOption(kShowColNames, showColumnNames ? 1 : 0, later)
        && catalogue.SetIntOption(kSepValue, static_cast<std::int16_t>(separator), later)
        && catalogue.SetTextOption(kSepString, CaptionSeparator(separator), later)
        && catalogue.SetArrayOption(kColumns, codeArray, later)
        && catalogue.SetIntOption(kFilenames, fileNames ? 1 : 0, later)
        && catalogue.SetArrayOption(kBodyFont, EncodeFontDescription(bodyFont), later)
        && catalogue.SetArrayOption(kHead2Font, EncodeFontDescription(secondaryFont), later)
        && catalogue.SetArrayOption(kHead1Font, EncodeFontDescription(primaryFont), later);
    // The page defaults go last and with HeaderWrite::Now, so the deferred writes before them
    // share that one header write.
    return ok
        && catalogue.SetArrayOption(kPageDefaults, EncodePageDefaults(page), HeaderWrite::Now);
}

bool ReportSettings::StorePage(Catalogue &catalogue, const PageDefaults &page)
{
    // Written at once and on its own, without the other options.
    return catalogue.SetArrayOption(kPageDefaults, EncodePageDefaults(page), HeaderWrite::Now);
}

std::string ReportSettings::caption(const DirectoryInfo &photo, const ColumnList &columns,
                                    const std::vector<ColumnBox> &boxes) const
{
    std::vector<std::int16_t> ordered;
    // Codes keep the order of the boxes, not the order they were chosen in; a chosen code with no
    // box is left out.
    for (const ColumnBox &box : boxes) {
        if (std::find(codes.begin(), codes.end(), box.code) != codes.end())
            ordered.push_back(box.code);
    }
    if (fileNames)
        ordered.push_back(kCaptionFileName);
    return ComposePhotoCaption(photo, columns, ordered, showColumnNames,
                               CaptionSeparator(separator));
}

} // namespace vmk
