#pragma once

// The standalone editor's files and settings: the JPEG quality, the format a save writes, saving
// through a temporary file, and the texts the window shows about them.

#include "images/CIDImage.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vmk {
class SettingsStore;
}

namespace vmk::editor {

// The editor's own section of its settings ("Vellumark Retouch").
inline constexpr std::string_view kEditorSection = "Vellumark Retouch";
inline constexpr std::string_view kJpegQualityKey = "JPG Quality";
inline constexpr int kDefaultJpegQuality = 75;
inline constexpr int kMinJpegQuality = 50;
inline constexpr int kMaxJpegQuality = 100;

// "JPG Quality"; a value outside 50..100 reads as 75.
int JpegQuality(const SettingsStore &settings);
bool SetJpegQuality(SettingsStore &settings, int quality);

// The format a save to path writes: the one its extension names, JPEG when it names none. A
// known format that is never written (GIF, WBMP) is kept, so the save fails rather than putting
// JPEG bytes under a name that would not open again.
ImageFormat SaveFormat(const std::filesystem::path &path);

// Writes the picture in the format its name asks for (JPEG for a name this program does not
// write), as SaveFile does: a failed save leaves an existing file as it was.
CodecError SavePicture(CIDImage &image, const std::filesystem::path &path, int quality);

// "Unable to open %s\nEither file does not exist or file is not a valid image file".
std::string OpenFailedText(const std::string &path);
// The status bar's picture size, "%5.1dx%.1d".
std::string SizeText(int width, int height);
// The status bar's memory pane: bytes in millions, "  %.3fMB".
std::string MemoryText(std::size_t bytes);
// The bytes the process's allocator has handed out and not had back (mallinfo2).
std::size_t MemoryInUse();
// "VMK Retouch", with " - " and what follows (the path, or the open panel's function) when given.
std::string EditorTitle(std::string_view after);

} // namespace vmk::editor
