#include "catalogue/Defaults.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <array>

namespace vmk {

std::span<const DefaultOption> DefaultOptions()
{
    using enum OptionKind;
    static constexpr DefaultOption kOptions[] = {
        {"ModifyHighResOnEdit", Integer, 0, ""},
        {"SaveHighResPictures", Integer, 0, ""},
        {"SaveOriginalPictures", Integer, 1, ""},
        {"SaveOriginalPhotoFormat", Integer, 1, ""},
        {"SaveFullScreenFormat", Integer, 1, ""},
        {"SaveFullScreen", Integer, 1, ""},
        {"SaveOriginalAfterEditing", Integer, 0, ""},
        {"SaveHiResAfterOrigEditing", Integer, 1, ""},
        {"PictureDelay", Text, 0, "6"},
        {"PictureShowSound", Integer, 0, ""},
        {"PictureShowAuto", Integer, 1, ""},
        {"CuratorStartupSort", Integer, 0, ""},
        {"OptionFileCreationDate", Integer, 1, ""},
        {"OptionUseFileCreationDate", Integer, 1, ""},
        {"LeftMargin", Text, 0, "10"},
        {"TopMargin", Text, 0, "10"},
        {"HTML_OutputDirectory", Text, 0, ""},
        {"HTML_PrimaryTitle", Text, 0, ""},
        {"HTML_SecondaryTitle", Text, 0, ""},
        {"HTML_TrailingFooter", Text, 0, ""},
        {"HTML_OutputFilePrefix", Text, 0, ""},
        {"HTML_HomeWebPage", Text, 0, ""},
        {"HTML_BannerHTMLTag", Text, 0, ""},
        {"HTML_PhotosPerPage", Integer, 20, ""},
        {"JPEG_FullScreenQuality", Text, 0, "75"},
        {"JPEG_HighResQuality", Text, 0, "75"},
        {"JPEG_OriginalQuality", Text, 0, "75"},
        {"JPEG_ThumbnailQuality", Text, 0, "75"},
    };
    return kOptions;
}

ColumnList DefaultColumns(const SettingsStore &settings)
{
    const bool dayFirst = settings.getInt(settings::kMain, "DisplayDateFormat", 0) != 0;
    const auto column = [](std::string name, std::uint8_t id, std::uint8_t type, std::int16_t width,
                           std::uint8_t mode, std::string display, std::string input,
                           std::string field1, std::string field2) {
        ColumnDefinition c;
        c.name = std::move(name);
        c.identifier = id;
        c.type = type;
        c.width = width;
        c.selectionMode = mode;
        c.displayFormat = std::move(display);
        c.inputFormat = std::move(input);
        c.field1 = std::move(field1);
        c.field2 = std::move(field2);
        return c;
    };
    const std::string twoFieldDisplay = "%1%c12\" \"%2%s\", \"";
    const std::string twoFieldInput = "%2%c12\",\"%c1\" \"%1";
    ColumnList columns;
    columns.push_back(
        column("Date", 1, kDateTime, 75, 0,
               dayFirst ? "%d%cd-%m%cm-%Y%n%h%ct:%M%ct:%S %p" : "%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p",
               "", "Date", "Time"));
    columns.push_back(column("Persons", 2, kTwoFieldEither, 150, 1, twoFieldDisplay, twoFieldInput,
                             "First Name", "Last Name"));
    columns.push_back(
        column("Events", 3, kSingleSelection, 150, 1, "%1%s\", \"", "%1", "Event", ""));
    columns.push_back(column("Locations", 4, kTwoFieldNeedsField2, 150, 1, twoFieldDisplay,
                             twoFieldInput, "City", "State"));
    columns.push_back(column("Notes", 5, kMultiLineText, 150, 0, "%1", "%1", "notes", ""));
    return columns;
}

bool IsMirroredOptionName(std::string_view name)
{
    // The integer and text options of the program (array options are never mirrored).
    static constexpr std::string_view kOthers[] = {"ResizeOriginalImage",
                                                   "ResizePictureView",
                                                   "ResizeSlideShow",
                                                   "ResizeWebPages",
                                                   "StartupSortColumn",
                                                   "FilenameColSize",
                                                   "PhotoColSize",
                                                   "SoundColSize",
                                                   "PhotoListView",
                                                   "StartupLastWindowSize",
                                                   "Options_PV_ColumnNames",
                                                   "Options_PV_Filenames",
                                                   "Options_PV_ImageFit",
                                                   "Options_PV_Resize2",
                                                   "Options_PV_SepValue",
                                                   "Options_PV_ThumbInfoInfo",
                                                   "Options_PV_ThumbOnlyInfo",
                                                   "Edit Window Left",
                                                   "Edit Window Top",
                                                   "PictureResizeOnlyTwice",
                                                   "PictureShowCursor",
                                                   "PictureShowRandom",
                                                   "PictureShowTranSpeed",
                                                   "PictureShowTranValue",
                                                   "PictureSyncSound",
                                                   "ReplayCountSlideShow",
                                                   "ScreenShowShowColumnName",
                                                   "ScreenShowShowFilename",
                                                   "PictureShowSepString",
                                                   "HTML_ColumnNames",
                                                   "HTML_MinimalIndexInfo",
                                                   "HTML_SepValue",
                                                   "HTML_RowsPerPage",
                                                   "HTMLOutputFilenames",
                                                   "HTML_PrimaryTemplate",
                                                   "ExportFileDirectory",
                                                   "ExportFiles_OutputDir",
                                                   "ExportFiles_Enlarge",
                                                   "ExportFiles_ImageHeight",
                                                   "ExportFiles_ImageSize",
                                                   "ExportFiles_ImageWidth",
                                                   "ExportFiles_Original",
                                                   "ExportFiles_PhotoInfo",
                                                   "ExportFiles_SoundFiles",
                                                   "ExportFiles_XML_Info",
                                                   "PrintReportFilenames",
                                                   "PrintReportImageSize",
                                                   "PrintReportOption",
                                                   "PrintReportOptionSide",
                                                   "PrintReportSepValue",
                                                   "PrintReportShowColNames",
                                                   "PrintReportHead1",
                                                   "PrintReportHead2",
                                                   "PrintReportSepString"};
    for (const DefaultOption &option : DefaultOptions()) {
        if (option.name == name)
            return true;
    }
    if (std::find(std::begin(kOthers), std::end(kOthers), name) != std::end(kOthers))
        return true;
    // "StartupLastWindowSize_" followed by a number.
    constexpr std::string_view kWindowSize = "StartupLastWindowSize_";
    if (name.starts_with(kWindowSize) && name.size() > kWindowSize.size()
        && name.size() <= kWindowSize.size() + 3) {
        const std::string_view digits = name.substr(kWindowSize.size());
        return std::all_of(digits.begin(), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

} // namespace vmk
