#pragma once

// The option pages of a database without widgets: "Optional Views", "JPEG Quality For Photos",
// "Photo Resizing" and "Default Date/Time on Import". Each loads its values from a catalogue,
// checks them and stores them back in a fixed order; the new-database wizard, "Database
// Properties", the options sheet and vmktool all edit options through these. An option the
// catalogue lacks shows as the program reads it elsewhere (OptionKeys.h).

#include <array>
#include <string>
#include <string_view>

namespace vmk {

class Catalogue;

// Whether the pages may change the catalogue: it is open and not read-only. When not, every
// control of every page is disabled.
bool PagesWritable(const Catalogue &catalogue);

inline constexpr std::string_view kNoViewChosen =
    "Either Original or Full Screen images must be selected.";
inline constexpr std::string_view kJpegQualityRange = "JPEG quality must be between 50 and 100";

// The five full-screen sizes as the page lists them ("640x400" to "1600x1200").
inline constexpr std::array<std::string_view, 5> kFullScreenSizes = {
    "640x400", "800x600", "1024x768", "1280x1024 ", "1600x1200"};
// The size a screen of this width suggests: up to 640, 800, 1028, 1280 pixels, or wider.
int FullScreenSizeForWidth(int width);

struct OptionalViewsPage
{
    bool saveOriginal = true;
    int originalFormat = 1; // 0 JPEG, 1 the file's own format
    bool replaceOnEdit = false;
    bool retainOnEdit = true;
    bool saveFullScreen = true;
    int sizeIndex = 1; // in kFullScreenSizes

    // defaultSize stands in for a missing or out-of-range size: the screen's size when the page
    // opens, 1 when it is reloaded for another catalogue.
    static OptionalViewsPage Load(const Catalogue &catalogue, int defaultSize);
    // "Restore VMK Defaults for Optional Views".
    void restoreDefaults(int screenSize);
    // The two edit choices exclude each other: checking one clears the other.
    void setReplaceOnEdit(bool on);
    void setRetainOnEdit(bool on);

    bool formatsEnabled(bool writable) const { return writable && saveOriginal; }
    bool sizesEnabled(bool writable) const { return writable && saveFullScreen; }

    // Empty when the page may be left, else the message.
    std::string check() const;
    // Stores the options (replace is dropped without an original); false with the catalogue's
    // lastError when the header could not be written.
    bool store(Catalogue &catalogue) const;
};

// The three qualities as texts, as their edit fields hold them.
struct JpegQualityPage
{
    std::string thumbnail = "75";
    std::string fullScreen = "75";
    std::string original = "75";

    // A stored text shows as its number; one without digits as "75", one out of range as the
    // nearest of 50 and 100.
    static JpegQualityPage Load(const Catalogue &catalogue);
    std::string check() const;
    // Stores each quality as the number its text starts with, within 50 to 100.
    bool store(Catalogue &catalogue) const;
};

// The number a quality text starts with (0 when it starts with no digit).
int LeadingNumber(std::string_view text);

struct ResizingPage
{
    bool previewPane = false;
    bool slideShow = false;
    bool originalWindow = false;
    bool webPages = false;
    bool loadedPreviewPane = false;

    static ResizingPage Load(const Catalogue &catalogue);
    bool store(Catalogue &catalogue) const;
    // The preview pane draws the shown photo again at once when this changed.
    bool previewChanged() const { return previewPane != loadedPreviewPane; }
};

// The date an imported photo gets when it has no Exif date. Import reads
// "OptionUseFileCreationDate" 1 as the creation time, so the page does too.
struct ImportDatePage
{
    bool useFileDate = true;
    bool creationTime = true; // else the last-modified time

    static ImportDatePage Load(const Catalogue &catalogue);
    bool store(Catalogue &catalogue) const;
};

} // namespace vmk
