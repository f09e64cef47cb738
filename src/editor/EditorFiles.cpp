/*
 * Reads and writes the editor's JPEG quality in the settings store, picks the format a save
 * writes, and builds the status-bar and title texts.
 */
#include "editor/EditorFiles.h"

#include "editor/HostLink.h"
#include "platform/SettingsStore.h"

#include <cstdio>
#include <system_error>

#include <malloc.h>

namespace vmk::editor {

int JpegQuality(const SettingsStore &settings)
{
    const int quality = settings.getInt(kEditorSection, kJpegQualityKey, kDefaultJpegQuality);
    // A stored value outside 50..100 falls back to 75 and is not rewritten.
    return quality >= kMinJpegQuality && quality <= kMaxJpegQuality ? quality : kDefaultJpegQuality;
}

bool SetJpegQuality(SettingsStore &settings, int quality)
{
    if (quality < kMinJpegQuality || quality > kMaxJpegQuality)
        return false;
    // Out-of-range values are refused before anything is written. Success needs both the write and
    // the flush.
    return settings.setInt(kEditorSection, kJpegQualityKey, quality) && settings.flush();
}

ImageFormat SaveFormat(const std::filesystem::path &path)
{
    const ImageFormat format = FormatFromExtension(path.string());
    // Only a name with no recognised extension turns into JPEG.
    return format != ImageFormat::None ? format : ImageFormat::Jpeg;
}

CodecError SavePicture(CIDImage &image, const std::filesystem::path &path, int quality)
{
    return image.SaveFile(path, SaveFormat(path), quality);
}

std::string OpenFailedText(const std::string &path)
{
    return "Unable to open " + path
        + "\nEither file does not exist or file is not a valid image file";
}

std::string MemoryText(std::size_t bytes)
{
    char text[32];
    // Divides by 10^6, so 2,500,000 bytes shows as "  2.500MB".
    std::snprintf(text, sizeof text, "  %.3fMB", static_cast<double>(bytes) / 1000000);
    return text;
}

std::size_t MemoryInUse()
{
    // Blocks in use from the heaps and those mapped on their own.
    const struct mallinfo2 info = mallinfo2();
    // In glibc, uordblks counts bytes in use in the heap arenas and hblkhd counts bytes in
    // separately mmapped blocks.
    return info.uordblks + info.hblkhd;
}

std::string SizeText(int width, int height)
{
    char text[32];
    std::snprintf(text, sizeof text, "%5.1dx%.1d", width, height);
    return text;
}

std::string EditorTitle(std::string_view after)
{
    std::string title(kEditorCaption);
    if (!after.empty())
        title.append(" - ").append(after);
    return title;
}

} // namespace vmk::editor
