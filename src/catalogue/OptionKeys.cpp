/*
 * Holds the one table of known options and the lookups that read a database's options through it.
 * OptionKeys returns a static array whose first run is the options a new database receives, in
 * order, followed by options that are only read. FindOptionKey searches that array by stored name.
 * IntOption and TextOption look the name up in a DatabaseOptions and return the key's missing
 * value when the option is absent or stored as another kind.
 */
#include "catalogue/OptionKeys.h"

#include <algorithm>

namespace vmk {

using namespace option;

std::span<const OptionKey> OptionKeys()
{
    // Static constexpr storage lasts for the whole program, so the returned span and every pointer
    // FindOptionKey hands out stay valid. Entries whose created value is std::nullopt are not put
    // into a new database. Entries written inline here, such as "PictureDelay", have no named
    // constant and can only be reached through FindOptionKey or by walking the span. Moving an
    // entry across the "Created when first set" line changes what a new database contains.
    static constexpr OptionKey kKeys[] = {
        // A new database gets these, in this order.
        kModifyHighResOnEdit,
        kSaveHighResPictures,
        kSaveOriginalPictures,
        kSaveOriginalPhotoFormat,
        kSaveFullScreenFormat,
        kSaveFullScreen,
        kSaveOriginalAfterEditing,
        kSaveHiResAfterOrigEditing,
        {"PictureDelay", Text, TextValue("6"), TextValue("6")},
        {"PictureShowSound", Integer, IntValue(0), IntValue(0)},
        {"PictureShowAuto", Integer, IntValue(1), IntValue(1)},
        kCuratorStartupSort,
        kOptionFileCreationDate,
        kOptionUseFileCreationDate,
        {"LeftMargin", Text, TextValue("10"), TextValue("")},
        {"TopMargin", Text, TextValue("10"), TextValue("")},
        {"HTML_OutputDirectory", Text, TextValue(""), TextValue("")},
        {"HTML_PrimaryTitle", Text, TextValue(""), TextValue("")},
        {"HTML_SecondaryTitle", Text, TextValue(""), TextValue("")},
        {"HTML_TrailingFooter", Text, TextValue(""), TextValue("")},
        {"HTML_OutputFilePrefix", Text, TextValue(""), TextValue("")},
        {"HTML_HomeWebPage", Text, TextValue(""), TextValue("")},
        {"HTML_BannerHTMLTag", Text, TextValue(""), TextValue("")},
        {"HTML_PhotosPerPage", Integer, IntValue(20), IntValue(0)},
        kJpegFullScreenQuality,
        kJpegHighResQuality,
        kJpegOriginalQuality,
        kJpegThumbnailQuality,

        // Created when first set.
        kResizeOriginalImage,
        kResizePictureView,
        kResizeSlideShow,
        kResizeWebPages,
        kStartupSortColumn,
        kPictureFont,
        kPhotoListBodyFont,
        {"SlideShowFont", Array, std::nullopt, IntValue(0)},
        kColumnOrder,
        kFilenameColSize,
        kPhotoColSize,
        kSoundColSize,
        kPhotoListView,
        kStartupLastWindowSize,
        kPvColumnNames,
        kPvFilenames,
        kPvImageFit,
        kPvResize2,
        kPvSepValue,
        kPvThumbInfoInfo,
        kPvThumbOnlyInfo,
        kPvOutputColumns,
        {"Edit Window Left", Integer, std::nullopt, IntValue(0)},
        {"Edit Window Top", Integer, std::nullopt, IntValue(0)},
        {"PictureResizeOnlyTwice", Integer, std::nullopt, IntValue(1)},
        {"PictureShowCursor", Integer, std::nullopt, IntValue(0)},
        {"PictureShowRandom", Integer, std::nullopt, IntValue(0)},
        {"PictureShowTranSpeed", Integer, std::nullopt, IntValue(1)},
        {"PictureShowTranValue", Integer, std::nullopt, IntValue(0)},
        {"PictureSyncSound", Integer, std::nullopt, IntValue(1)},
        {"ReplayCountSlideShow", Integer, std::nullopt, IntValue(0)},
        {"ScreenShowShowColumnName", Integer, std::nullopt, IntValue(0)},
        {"ScreenShowShowFilename", Integer, std::nullopt, IntValue(0)},
        {"PictureShowSepString", Text, std::nullopt, TextValue("; ")},
        {"ScreenShowShowCol", Array, std::nullopt, IntValue(0)},
        {"HTML_ColumnNames", Integer, std::nullopt, IntValue(0)},
        {"HTML_MinimalIndexInfo", Integer, std::nullopt, IntValue(0)},
        {"HTML_SepValue", Integer, std::nullopt, IntValue(0)},
        {"HTML_RowsPerPage", Integer, std::nullopt, IntValue(0)},
        {"HTMLOutputFilenames", Integer, std::nullopt, IntValue(0)},
        {"HTML_PrimaryTemplate", Text, std::nullopt, TextValue("")},
        {"HTMLIndexColumns", Array, std::nullopt, IntValue(0)},
        {"HTMLOutputColumns", Array, std::nullopt, IntValue(0)},
        {"ExportFileDirectory", Text, std::nullopt, TextValue("")},
        {"ExportFiles_OutputDir", Text, std::nullopt, TextValue("")},
        {"ExportFiles_Enlarge", Integer, std::nullopt, IntValue(0)},
        {"ExportFiles_ImageHeight", Integer, std::nullopt, IntValue(0)},
        {"ExportFiles_ImageSize", Integer, std::nullopt, IntValue(0)},
        {"ExportFiles_ImageWidth", Integer, std::nullopt, IntValue(0)},
        {"ExportFiles_Original", Integer, std::nullopt, IntValue(0)},
        {"ExportFiles_PhotoInfo", Integer, std::nullopt, IntValue(0)},
        {"ExportFiles_SoundFiles", Integer, std::nullopt, IntValue(0)},
        {"ExportFiles_XML_Info", Integer, std::nullopt, IntValue(0)},
        {"PrintReportFilenames", Integer, std::nullopt, IntValue(0)},
        {"PrintReportImageSize", Integer, std::nullopt, IntValue(0)},
        {"PrintReportOption", Integer, std::nullopt, IntValue(0)},
        {"PrintReportOptionSide", Integer, std::nullopt, IntValue(0)},
        {"PrintReportSepValue", Integer, std::nullopt, IntValue(0)},
        {"PrintReportShowColNames", Integer, std::nullopt, IntValue(0)},
        {"PrintReportHead1", Text, std::nullopt, TextValue("")},
        {"PrintReportHead2", Text, std::nullopt, TextValue("")},
        {"PrintReportSepString", Text, std::nullopt, TextValue("")},
        {"PrintReportBodyFont", Array, std::nullopt, IntValue(0)},
        {"PrintReportHead1Font", Array, std::nullopt, IntValue(0)},
        {"PrintReportHead2Font", Array, std::nullopt, IntValue(0)},
        {"PrintReportColumns", Array, std::nullopt, IntValue(0)},
        {"PrintReportPageDefaults", Array, std::nullopt, IntValue(0)},
    };
    // The array converts to a span covering all of its entries.
    return kKeys;
}

// Linear search by exact, case-sensitive name; the first match wins, so a later entry with a
// duplicate name could never be found. Returns nullptr for any name not in the table.
const OptionKey *FindOptionKey(std::string_view name)
{
    const auto keys = OptionKeys();
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const OptionKey &key) { return key.name == name; });
    // The pointer points into the static table, not into a copy.
    return found == keys.end() ? nullptr : &*found;
}

// An option stored under this name as Text or Array gives fallback, not a converted number, just
// as an absent one does.
int IntOption(const DatabaseOptions &options, const OptionKey &key, int fallback)
{
    const DatabaseOption *option = options.find(key.name);
    return option != nullptr && option->kind == OptionKind::Integer ? option->integer : fallback;
}

// Example: a database without "PhotoColSize" reads kPhotoColSize.missing.integer, 150. The int
// result of the three-argument overload is narrowed to 16 bits by the cast.
std::int16_t IntOption(const DatabaseOptions &options, const OptionKey &key)
{
    return static_cast<std::int16_t>(IntOption(options, key, key.missing.integer));
}

// When stored, the view points into the option's own text inside options, so it lasts only as long
// as that option is unchanged. Otherwise it points at the table's literal, for example "75" for a
// missing "JPEG_HighResQuality".
std::string_view TextOption(const DatabaseOptions &options, const OptionKey &key)
{
    const DatabaseOption *option = options.find(key.name);
    return option != nullptr && option->kind == OptionKind::Text ? std::string_view(option->text)
                                                                 : key.missing.text;
}

} // namespace vmk
