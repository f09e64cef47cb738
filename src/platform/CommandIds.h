#pragma once

// The identifier of every user command of the main window, in one place for every part of the
// program: the main window's command table gives each its text, keys and enabling rule, and a
// subsystem registers what it does under the same identifier (CommandHost).

namespace vmk {

namespace cmd {
inline constexpr int kNewDatabase = 57600;
inline constexpr int kOpenDatabase = 57601;
inline constexpr int kDatabaseProperties = 32857;
inline constexpr int kImportDatabase = 32796;
inline constexpr int kImportPhotoFiles = 32819;
inline constexpr int kAcquire = 131;
inline constexpr int kSelectSource = 32812;
inline constexpr int kExportDatabase = 32795;
inline constexpr int kExportSelected = 32846;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrintReport = 32818;
inline constexpr int kPrintLayout = 32850;
inline constexpr int kPrintPhotos = 57607;
inline constexpr int kRecentFirst = 57616;
inline constexpr int kRecentLast = 57631;
inline constexpr int kExit = 57665;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kDelete = 32797;
inline constexpr int kSelectAll = 57642;
inline constexpr int kEditInformation = 32794;
inline constexpr int kEditCurrentPhoto = 32773;
inline constexpr int kEditOriginalPhoto = 32799;
inline constexpr int kEditColumnFirst = 162;
inline constexpr int kEditColumnLast = 177;
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kSmallThumbnails = 32867;
inline constexpr int kLargeThumbnails = 32869;
inline constexpr int kSmallWithColumns = 32871;
inline constexpr int kLargeWithColumns = 32872;
inline constexpr int kViewOriginal = 32866;
inline constexpr int kSlideShow = 32775;
inline constexpr int kPhotoProperties = 32836;
inline constexpr int kHideSelection = 32800;
inline constexpr int kFilterFirst = 145;
inline constexpr int kFilterLast = 160;
inline constexpr int kSwapHidden = 32862;
inline constexpr int kUndoFilters = 32780;
inline constexpr int kToolbarFilter = 32859;
inline constexpr int kRecordSound = 32821;
inline constexpr int kPlaySound = 32822;
inline constexpr int kStopSound = 32834;
inline constexpr int kImportSound = 32833;
inline constexpr int kDeleteSound = 32832;
inline constexpr int kEmail = 32837;
inline constexpr int kPublish = 32820;
inline constexpr int kExternalCurrent = 32842;
inline constexpr int kExternalOriginal = 32843;
inline constexpr int kCreateCd = 32849;
inline constexpr int kVerify = 32861;
inline constexpr int kCompact = 32844;
inline constexpr int kRecover = 32864;
inline constexpr int kConvertV3 = 32841;
inline constexpr int kOptions = 32810;
inline constexpr int kHelp = 57666;
inline constexpr int kLicence = 32893;
inline constexpr int kAbout = 57664;
inline constexpr int kFilterChooser = 161; // the toolbar's column list, not a command
} // namespace cmd

} // namespace vmk
