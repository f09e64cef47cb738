/*
 * Each page struct is filled from the catalogue's DatabaseOptions through IntOption and
 * TextOption, edited in memory, checked by check(), and written back by store(). Every store
 * issues its SetIntOption or SetTextOption calls with HeaderWrite::Later except the final one,
 * which uses HeaderWrite::Now, so the header is written once with all of the page's values.
 * Quality texts go through LeadingNumber, so a text is judged by the digits it starts with.
 */
#include "catalogue/PropertyPages.h"

#include "catalogue/Catalogue.h"
#include "catalogue/OptionKeys.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {
namespace {

// Bounds shared by the range check in check() and the clamping in store().
constexpr int kLowestQuality = 50;
constexpr int kHighestQuality = 100;

// Judges only the leading digits, so "80abc" passes as 80 while "" and "abc" read as 0 and fail.
bool QualityInRange(std::string_view text)
{
    const int value = LeadingNumber(text);
    return value >= kLowestQuality && value <= kHighestQuality;
}

// Clamps rather than refuses: "120" is stored as "100", and "abc" reads as 0 and is stored as
// "50".
std::string StoredQuality(std::string_view text)
{
    return std::to_string(std::clamp(LeadingNumber(text), kLowestQuality, kHighestQuality));
}

// A text not starting with a digit shows as "75". Any other text shows clamped, so a stored "30"
// shows as "50".
std::string ShownQuality(std::string_view text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return "75";
    return StoredQuality(text);
}

// Boolean options are stored as 16-bit integers 1 and 0.
std::int16_t Flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

bool PagesWritable(const Catalogue &catalogue)
{
    return catalogue.file().isOpen() && !catalogue.file().readOnly();
}

// Returns an index into kFullScreenSizes. For example, width 800 gives 1, 1024 gives 2 and 1920
// gives 4.
int FullScreenSizeForWidth(int width)
{
    if (width <= 640)
        return 0;
    if (width <= 800)
        return 1;
    if (width <= 1028)
        return 2;
    if (width <= 1280)
        return 3;
    return 4;
}

OptionalViewsPage OptionalViewsPage::Load(const Catalogue &catalogue, int defaultSize)
{
    OptionalViewsPage page;
    const DatabaseOptions &options = catalogue.options();
    // Either of the two stored flags turns this on. store() writes both flags from saveOriginal,
    // so they agree afterwards.
    page.saveOriginal = IntOption(options, option::kSaveOriginalPictures) != 0
        || IntOption(options, option::kSaveHighResPictures) != 0;
    // Any nonzero stored value is read as 1, so originalFormat is always 0 or 1 after Load.
    page.originalFormat = IntOption(options, option::kSaveOriginalPhotoFormat) != 0 ? 1 : 0;
    page.replaceOnEdit = IntOption(options, option::kSaveOriginalAfterEditing) != 0;
    // Also read from either of two flags. store() writes kModifyHighResOnEdit and
    // kSaveHiResAfterOrigEditing both from retainOnEdit.
    page.retainOnEdit = IntOption(options, option::kSaveHiResAfterOrigEditing) != 0
        || IntOption(options, option::kModifyHighResOnEdit) != 0;
    page.saveFullScreen = IntOption(options, option::kSaveFullScreen) != 0;
    // The default -1 marks a missing option. It and any stored value outside 0..4, such as 7, fall
    // back to defaultSize.
    const int size = IntOption(options, option::kSaveFullScreenFormat, -1);
    page.sizeIndex =
        size >= 0 && size < static_cast<int>(kFullScreenSizes.size()) ? size : defaultSize;
    return page;
}

void OptionalViewsPage::restoreDefaults(int screenSize)
{
    saveOriginal = true;
    originalFormat = 1;
    saveFullScreen = true;
    retainOnEdit = true;
    replaceOnEdit = false;
    sizeIndex = screenSize;
}

void OptionalViewsPage::setReplaceOnEdit(bool on)
{
    replaceOnEdit = on;
    if (on)
        retainOnEdit = false;
}

void OptionalViewsPage::setRetainOnEdit(bool on)
{
    retainOnEdit = on;
    if (on)
        replaceOnEdit = false;
}

std::string OptionalViewsPage::check() const
{
    return saveOriginal || saveFullScreen ? std::string() : std::string(kNoViewChosen);
}

bool OptionalViewsPage::store(Catalogue &catalogue) const
{
    // Replace-on-edit is stored as off whenever saveOriginal is off, although the page keeps its
    // own replaceOnEdit unchanged.
    const bool replace = saveOriginal && replaceOnEdit;
    // The value returned is that of the final call, the one that writes the header.
    constexpr HeaderWrite later = HeaderWrite::Later;
    catalogue.SetIntOption(option::kModifyHighResOnEdit.name, Flag(retainOnEdit), later);
    catalogue.SetIntOption(option::kSaveHighResPictures.name, Flag(saveOriginal), later);
    catalogue.SetIntOption(option::kSaveOriginalPictures.name, Flag(saveOriginal), later);
    catalogue.SetIntOption(option::kSaveOriginalPhotoFormat.name,
                           static_cast<std::int16_t>(originalFormat), later);
    catalogue.SetIntOption(option::kSaveFullScreenFormat.name, static_cast<std::int16_t>(sizeIndex),
                           later);
    catalogue.SetIntOption(option::kSaveFullScreen.name, Flag(saveFullScreen), later);
    catalogue.SetIntOption(option::kSaveOriginalAfterEditing.name, Flag(replace), later);
    return catalogue.SetIntOption(option::kSaveHiResAfterOrigEditing.name, Flag(retainOnEdit),
                                  HeaderWrite::Now);
}

// Reads digits up to the first non-digit. For example, "85%" gives 85, and "" or "x5" gives 0.
int LeadingNumber(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min(value * 10 + (c - '0'), 100000); // no overflow on a long run of digits
    }
    return value;
}

JpegQualityPage JpegQualityPage::Load(const Catalogue &catalogue)
{
    JpegQualityPage page;
    const DatabaseOptions &options = catalogue.options();
    page.thumbnail = ShownQuality(TextOption(options, option::kJpegThumbnailQuality));
    page.fullScreen = ShownQuality(TextOption(options, option::kJpegFullScreenQuality));
    page.original = ShownQuality(TextOption(options, option::kJpegOriginalQuality));
    return page;
}

std::string JpegQualityPage::check() const
{
    return QualityInRange(thumbnail) && QualityInRange(fullScreen) && QualityInRange(original)
        ? std::string()
        : std::string(kJpegQualityRange);
}

bool JpegQualityPage::store(Catalogue &catalogue) const
{
    // One header write with all four, after the last.
    const std::string originalText = StoredQuality(original);
    catalogue.SetTextOption(option::kJpegFullScreenQuality.name, StoredQuality(fullScreen),
                            HeaderWrite::Later);
    // The original quality is stored under both the high-res and the original key, so the two keys
    // always match after a store.
    catalogue.SetTextOption(option::kJpegHighResQuality.name, originalText, HeaderWrite::Later);
    catalogue.SetTextOption(option::kJpegOriginalQuality.name, originalText, HeaderWrite::Later);
    return catalogue.SetTextOption(option::kJpegThumbnailQuality.name, StoredQuality(thumbnail),
                                   HeaderWrite::Now);
}

ResizingPage ResizingPage::Load(const Catalogue &catalogue)
{
    ResizingPage page;
    const DatabaseOptions &options = catalogue.options();
    page.previewPane = IntOption(options, option::kResizePictureView) != 0;
    page.slideShow = IntOption(options, option::kResizeSlideShow) != 0;
    page.originalWindow = IntOption(options, option::kResizeOriginalImage) != 0;
    page.webPages = IntOption(options, option::kResizeWebPages) != 0;
    // Snapshot of the loaded value, which previewChanged() compares against after edits.
    page.loadedPreviewPane = page.previewPane;
    return page;
}

bool ResizingPage::store(Catalogue &catalogue) const
{
    catalogue.SetIntOption(option::kResizePictureView.name, Flag(previewPane), HeaderWrite::Later);
    catalogue.SetIntOption(option::kResizeSlideShow.name, Flag(slideShow), HeaderWrite::Later);
    catalogue.SetIntOption(option::kResizeOriginalImage.name, Flag(originalWindow),
                           HeaderWrite::Later);
    return catalogue.SetIntOption(option::kResizeWebPages.name, Flag(webPages), HeaderWrite::Now);
}

ImportDatePage ImportDatePage::Load(const Catalogue &catalogue)
{
    ImportDatePage page;
    const DatabaseOptions &options = catalogue.options();
    // The keys map crosswise to the field names: useFileDate comes from kOptionFileCreationDate
    // and creationTime from kOptionUseFileCreationDate. store() writes them back the same way.
    page.useFileDate = IntOption(options, option::kOptionFileCreationDate) != 0;
    page.creationTime = IntOption(options, option::kOptionUseFileCreationDate) != 0;
    return page;
}

bool ImportDatePage::store(Catalogue &catalogue) const
{
    catalogue.SetIntOption(option::kOptionFileCreationDate.name, Flag(useFileDate),
                           HeaderWrite::Later);
    return catalogue.SetIntOption(option::kOptionUseFileCreationDate.name, Flag(creationTime),
                                  HeaderWrite::Now);
}

} // namespace vmk
