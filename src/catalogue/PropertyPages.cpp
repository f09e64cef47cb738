#include "catalogue/PropertyPages.h"

#include "catalogue/Catalogue.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {
namespace {

constexpr int kLowestQuality = 50;
constexpr int kHighestQuality = 100;

bool QualityInRange(std::string_view text)
{
    const int value = LeadingNumber(text);
    return value >= kLowestQuality && value <= kHighestQuality;
}

std::string StoredQuality(std::string_view text)
{
    return std::to_string(std::clamp(LeadingNumber(text), kLowestQuality, kHighestQuality));
}

std::string ShownQuality(std::string_view text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return "75";
    return StoredQuality(text);
}

std::int16_t Flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

bool PagesWritable(const Catalogue &catalogue)
{
    return catalogue.file().isOpen() && !catalogue.file().readOnly();
}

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
    page.saveOriginal = catalogue.GetIntOption("SaveOriginalPictures", 1) != 0
        || catalogue.GetIntOption("SaveHighResPictures", 0) != 0;
    page.originalFormat = catalogue.GetIntOption("SaveOriginalPhotoFormat", 1) != 0 ? 1 : 0;
    page.replaceOnEdit = catalogue.GetIntOption("SaveOriginalAfterEditing", 0) != 0;
    page.retainOnEdit = catalogue.GetIntOption("SaveHiResAfterOrigEditing", 1) != 0
        || catalogue.GetIntOption("ModifyHighResOnEdit", 0) != 0;
    page.saveFullScreen = catalogue.GetIntOption("SaveFullScreen", 1) != 0;
    const int size = catalogue.GetIntOption("SaveFullScreenFormat", -1);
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
    const bool replace = saveOriginal && replaceOnEdit;
    constexpr HeaderWrite later = HeaderWrite::Later;
    catalogue.SetIntOption("ModifyHighResOnEdit", Flag(retainOnEdit), later);
    catalogue.SetIntOption("SaveHighResPictures", Flag(saveOriginal), later);
    catalogue.SetIntOption("SaveOriginalPictures", Flag(saveOriginal), later);
    catalogue.SetIntOption("SaveOriginalPhotoFormat", static_cast<std::int16_t>(originalFormat),
                           later);
    catalogue.SetIntOption("SaveFullScreenFormat", static_cast<std::int16_t>(sizeIndex), later);
    catalogue.SetIntOption("SaveFullScreen", Flag(saveFullScreen), later);
    catalogue.SetIntOption("SaveOriginalAfterEditing", Flag(replace), later);
    return catalogue.SetIntOption("SaveHiResAfterOrigEditing", Flag(retainOnEdit),
                                  HeaderWrite::Now);
}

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
    page.thumbnail = ShownQuality(catalogue.GetTextOption("JPEG_ThumbnailQuality", "75"));
    page.fullScreen = ShownQuality(catalogue.GetTextOption("JPEG_FullScreenQuality", "75"));
    page.original = ShownQuality(catalogue.GetTextOption("JPEG_OriginalQuality", "75"));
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
    catalogue.SetTextOption("JPEG_FullScreenQuality", StoredQuality(fullScreen),
                            HeaderWrite::Later);
    catalogue.SetTextOption("JPEG_HighResQuality", originalText, HeaderWrite::Later);
    catalogue.SetTextOption("JPEG_OriginalQuality", originalText, HeaderWrite::Later);
    return catalogue.SetTextOption("JPEG_ThumbnailQuality", StoredQuality(thumbnail),
                                   HeaderWrite::Now);
}

ResizingPage ResizingPage::Load(const Catalogue &catalogue)
{
    ResizingPage page;
    page.previewPane = catalogue.GetIntOption("ResizePictureView", 0) != 0;
    page.slideShow = catalogue.GetIntOption("ResizeSlideShow", 0) != 0;
    page.originalWindow = catalogue.GetIntOption("ResizeOriginalImage", 0) != 0;
    page.webPages = catalogue.GetIntOption("ResizeWebPages", 0) != 0;
    page.loadedPreviewPane = page.previewPane;
    return page;
}

bool ResizingPage::store(Catalogue &catalogue) const
{
    catalogue.SetIntOption("ResizePictureView", Flag(previewPane), HeaderWrite::Later);
    catalogue.SetIntOption("ResizeSlideShow", Flag(slideShow), HeaderWrite::Later);
    catalogue.SetIntOption("ResizeOriginalImage", Flag(originalWindow), HeaderWrite::Later);
    return catalogue.SetIntOption("ResizeWebPages", Flag(webPages), HeaderWrite::Now);
}

ImportDatePage ImportDatePage::Load(const Catalogue &catalogue)
{
    ImportDatePage page;
    page.useFileDate = catalogue.GetIntOption("OptionFileCreationDate", 1) != 0;
    page.creationTime = catalogue.GetIntOption("OptionUseFileCreationDate", 1) != 0;
    return page;
}

bool ImportDatePage::store(Catalogue &catalogue) const
{
    catalogue.SetIntOption("OptionFileCreationDate", Flag(useFileDate), HeaderWrite::Later);
    return catalogue.SetIntOption("OptionUseFileCreationDate", Flag(creationTime),
                                  HeaderWrite::Now);
}

} // namespace vmk
