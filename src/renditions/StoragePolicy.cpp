#include "renditions/StoragePolicy.h"

#include "catalogue/DatabaseOptions.h"

#include <charconv>

namespace vmk {
namespace {

bool IntOption(const DatabaseOptions &options, std::string_view name, bool fallback)
{
    const DatabaseOption *option = options.find(name);
    if (!option || option->kind != OptionKind::Integer)
        return fallback;
    return option->integer != 0;
}

int QualityOption(const DatabaseOptions &options, std::string_view name)
{
    const DatabaseOption *option = options.find(name);
    if (!option || option->kind != OptionKind::Text)
        return kDefaultJpegQuality;
    return QualityFromText(option->text);
}

} // namespace

Box FullScreenBox(int format)
{
    static constexpr Box kBoxes[] = {
        {640, 400}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    if (format < 0 || format > 4)
        return kBoxes[1];
    return kBoxes[format];
}

Box StoragePolicy::fullScreenBox() const
{
    return FullScreenBox(fullScreenFormat);
}

int QualityFromText(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return text.starts_with('-') ? 1 : 100;
    if (error != std::errc() || end == text.data())
        return kDefaultJpegQuality;
    return value < 1 ? 1 : value > 100 ? 100 : value;
}

bool IsValidOriginalType(std::string_view type)
{
    if (type.empty() || type.size() > 5)
        return false;
    for (const char c : type) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

StoragePolicy ReadStoragePolicy(const DatabaseOptions &options)
{
    StoragePolicy policy;
    policy.saveOriginal = IntOption(options, "SaveOriginalPictures", false);
    policy.saveHighRes = IntOption(options, "SaveHighResPictures", false);
    policy.keepOriginalFormat = IntOption(options, "SaveOriginalPhotoFormat", false);
    policy.saveFullScreen = IntOption(options, "SaveFullScreen", true);
    const DatabaseOption *format = options.find("SaveFullScreenFormat");
    policy.fullScreenFormat = format && format->kind == OptionKind::Integer && format->integer >= 0
            && format->integer <= 4
        ? format->integer
        : 1;
    policy.replaceOnEdit = IntOption(options, "SaveOriginalAfterEditing", false);
    policy.retainOnEdit = IntOption(options, "SaveHiResAfterOrigEditing", true);
    policy.modifyHighResOnEdit = IntOption(options, "ModifyHighResOnEdit", false);
    policy.quality = {QualityOption(options, "JPEG_OriginalQuality"),
                      QualityOption(options, "JPEG_HighResQuality"),
                      QualityOption(options, "JPEG_FullScreenQuality"),
                      QualityOption(options, "JPEG_ThumbnailQuality")};
    return policy;
}

} // namespace vmk
