/*
 * Reads a catalogue's storage policy from its database options, turning each option into a checked
 * value. Flags are nonzero integers, the full-screen format is held to the five known boxes, and
 * each JPEG quality is parsed from text and clamped. FullScreenBox maps a format number to its
 * pixel box, and StoragePolicy::fullScreenBox passes its stored format to it.
 */
#include "renditions/StoragePolicy.h"

#include "catalogue/OptionKeys.h"

#include <charconv>

namespace vmk {

Box FullScreenBox(int format)
{
    static constexpr Box kBoxes[] = {
        {640, 400}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    // Out-of-range formats fall back to index 1, so -1 or 7 give 800 x 600, while 2 gives 1024 x
    // 768.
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
    // Only spaces are skipped, because std::from_chars accepts neither leading whitespace nor a
    // '+' sign, so "+80" gives the default.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for int is held to the nearer end of the range: "-99999999999" gives 1
    // and "99999999999" gives 100.
    if (error == std::errc::result_out_of_range)
        return text.starts_with('-') ? 1 : 100;
    // The end pointer is not compared with the end of the text, so trailing characters are
    // ignored: "80abc" gives 80, while "abc" or an empty text gives the default.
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
    const auto flag = [&](const OptionKey &key) {
        return IntOption(options, key) != 0;
    };
    const auto quality = [&](const OptionKey &key) {
        return QualityFromText(TextOption(options, key));
    };
    policy.saveOriginal = flag(option::kSaveOriginalPictures);
    policy.saveHighRes = flag(option::kSaveHighResPictures);
    policy.keepOriginalFormat = flag(option::kSaveOriginalPhotoFormat);
    policy.saveFullScreen = flag(option::kSaveFullScreen);
    const int format = IntOption(options, option::kSaveFullScreenFormat);
    policy.fullScreenFormat =
        format >= 0 && format <= 4 ? format : option::kSaveFullScreenFormat.missing.integer;
    policy.replaceOnEdit = flag(option::kSaveOriginalAfterEditing);
    policy.retainOnEdit = flag(option::kSaveHiResAfterOrigEditing);
    policy.modifyHighResOnEdit = flag(option::kModifyHighResOnEdit);
    // The order of the qualities follows the image roles 1..4, as used by qualityOf.
    policy.quality = {quality(option::kJpegOriginalQuality), quality(option::kJpegHighResQuality),
                      quality(option::kJpegFullScreenQuality),
                      quality(option::kJpegThumbnailQuality)};
    return policy;
}

} // namespace vmk
