#pragma once

// Every database option the program knows: its name as stored, its kind, the value a new
// database is given (for the options every new database gets) and the value the program reads
// when a database lacks the option. The two differ on purpose for some: a new database keeps
// originals ("SaveOriginalPictures" 1), while an older one without the option does not (0).

#include "catalogue/DatabaseOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vmk {

// The integer of an integer option (every number of an array option), or the text of a text
// option.
struct OptionValue
{
    std::int16_t integer = 0;
    std::string_view text;
};

constexpr OptionValue IntValue(std::int16_t integer)
{
    return {integer, {}};
}

constexpr OptionValue TextValue(std::string_view text)
{
    return {0, text};
}

struct OptionKey
{
    std::string_view name;
    OptionKind kind = OptionKind::Integer;
    // Set in every new database, from the settings when they hold the name, else to this value.
    std::optional<OptionValue> created;
    // What is read when the database lacks the option (or holds it as another kind).
    OptionValue missing;
};

namespace option {

using enum OptionKind;

// Storage of the renditions.
inline constexpr OptionKey kModifyHighResOnEdit{"ModifyHighResOnEdit", Integer, IntValue(0),
                                                IntValue(0)};
inline constexpr OptionKey kSaveHighResPictures{"SaveHighResPictures", Integer, IntValue(0),
                                                IntValue(0)};
inline constexpr OptionKey kSaveOriginalPictures{"SaveOriginalPictures", Integer, IntValue(1),
                                                 IntValue(0)};
inline constexpr OptionKey kSaveOriginalPhotoFormat{"SaveOriginalPhotoFormat", Integer, IntValue(1),
                                                    IntValue(0)};
inline constexpr OptionKey kSaveFullScreenFormat{"SaveFullScreenFormat", Integer, IntValue(1),
                                                 IntValue(1)};
inline constexpr OptionKey kSaveFullScreen{"SaveFullScreen", Integer, IntValue(1), IntValue(1)};
inline constexpr OptionKey kSaveOriginalAfterEditing{"SaveOriginalAfterEditing", Integer,
                                                     IntValue(0), IntValue(0)};
inline constexpr OptionKey kSaveHiResAfterOrigEditing{"SaveHiResAfterOrigEditing", Integer,
                                                      IntValue(1), IntValue(1)};
inline constexpr OptionKey kJpegFullScreenQuality{"JPEG_FullScreenQuality", Text, TextValue("75"),
                                                  TextValue("75")};
inline constexpr OptionKey kJpegHighResQuality{"JPEG_HighResQuality", Text, TextValue("75"),
                                               TextValue("75")};
inline constexpr OptionKey kJpegOriginalQuality{"JPEG_OriginalQuality", Text, TextValue("75"),
                                                TextValue("75")};
inline constexpr OptionKey kJpegThumbnailQuality{"JPEG_ThumbnailQuality", Text, TextValue("75"),
                                                 TextValue("75")};

// Dates of imported photos.
inline constexpr OptionKey kOptionFileCreationDate{"OptionFileCreationDate", Integer, IntValue(1),
                                                   IntValue(1)};
inline constexpr OptionKey kOptionUseFileCreationDate{"OptionUseFileCreationDate", Integer,
                                                      IntValue(1), IntValue(1)};

// High-quality resampling per view.
inline constexpr OptionKey kResizeOriginalImage{"ResizeOriginalImage", Integer, std::nullopt,
                                                IntValue(0)};
inline constexpr OptionKey kResizePictureView{"ResizePictureView", Integer, std::nullopt,
                                              IntValue(0)};
inline constexpr OptionKey kResizeSlideShow{"ResizeSlideShow", Integer, std::nullopt, IntValue(0)};
inline constexpr OptionKey kResizeWebPages{"ResizeWebPages", Integer, std::nullopt, IntValue(0)};

// The photo list.
inline constexpr OptionKey kCuratorStartupSort{"CuratorStartupSort", Integer, IntValue(0),
                                               IntValue(0)};
inline constexpr OptionKey kStartupSortColumn{"StartupSortColumn", Text, std::nullopt,
                                              TextValue("")};
inline constexpr OptionKey kPhotoListBodyFont{"PhotoListBodyFont", Array, std::nullopt,
                                              IntValue(0)};
inline constexpr OptionKey kColumnOrder{"ColumnOrder", Array, std::nullopt, IntValue(0)};
inline constexpr OptionKey kPhotoColSize{"PhotoColSize", Integer, std::nullopt, IntValue(150)};
inline constexpr OptionKey kSoundColSize{"SoundColSize", Integer, std::nullopt, IntValue(30)};
inline constexpr OptionKey kFilenameColSize{"FilenameColSize", Integer, std::nullopt,
                                            IntValue(225)};
inline constexpr OptionKey kPhotoListView{"PhotoListView", Integer, std::nullopt, IntValue(3)};
// The preview pane's share in the modes with columns when the mode has none of its own (the
// per-mode options are "StartupLastWindowSize_" and the mode's number); when this is missing
// too, the share comes from the profile, so it has no value of its own here.
inline constexpr OptionKey kStartupLastWindowSize{"StartupLastWindowSize", Integer, std::nullopt,
                                                  IntValue(0)};

// The preview pane.
inline constexpr OptionKey kPictureFont{"PictureFont", Array, std::nullopt, IntValue(0)};
inline constexpr OptionKey kPvColumnNames{"Options_PV_ColumnNames", Integer, std::nullopt,
                                          IntValue(0)};
inline constexpr OptionKey kPvFilenames{"Options_PV_Filenames", Integer, std::nullopt, IntValue(1)};
inline constexpr OptionKey kPvImageFit{"Options_PV_ImageFit", Integer, std::nullopt, IntValue(1)};
inline constexpr OptionKey kPvResize2{"Options_PV_Resize2", Integer, std::nullopt, IntValue(1)};
inline constexpr OptionKey kPvSepValue{"Options_PV_SepValue", Integer, std::nullopt, IntValue(0)};
inline constexpr OptionKey kPvThumbInfoInfo{"Options_PV_ThumbInfoInfo", Integer, std::nullopt,
                                            IntValue(0)};
inline constexpr OptionKey kPvThumbOnlyInfo{"Options_PV_ThumbOnlyInfo", Integer, std::nullopt,
                                            IntValue(1)};
inline constexpr OptionKey kPvOutputColumns{"Options_PV_OutputColumns", Array, std::nullopt,
                                            IntValue(0)};

} // namespace option

// Every known option: first those of a new database in the order it gets them, then the others.
// Options the program does not read yet read as 0 or empty text when missing.
std::span<const OptionKey> OptionKeys();
const OptionKey *FindOptionKey(std::string_view name);

// The stored integer or text of an option, or its value when missing.
std::int16_t IntOption(const DatabaseOptions &options, const OptionKey &key);
std::string_view TextOption(const DatabaseOptions &options, const OptionKey &key);
// The stored integer, or fallback when missing: for a value that depends on more than the
// database.
int IntOption(const DatabaseOptions &options, const OptionKey &key, int fallback);

} // namespace vmk
