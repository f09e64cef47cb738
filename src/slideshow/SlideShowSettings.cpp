/*
 * Maps SlideShowSettings to named database options and back. Loading reads each option through
 * small helpers that fall back to the option table's value for a missing option whenever the
 * option is absent, of the wrong kind or out of range. Saving fills a DatabaseOptions with every
 * option. The Catalogue overload builds that set afresh and writes each entry by its kind inside
 * one OptionWriteBurst, so the load and save paths must agree on each option's kind.
 */
#include "slideshow/SlideShowSettings.h"

#include "catalogue/Catalogue.h"
#include "catalogue/OptionKeys.h"

#include <charconv>

namespace vmk {

namespace {

// These names are the keys looked up both in the database and in the option table.
constexpr std::string_view kDelay = "PictureDelay";
constexpr std::string_view kAuto = "PictureShowAuto";
constexpr std::string_view kReplay = "ReplayCountSlideShow";
constexpr std::string_view kSound = "PictureShowSound";
constexpr std::string_view kSync = "PictureSyncSound";
constexpr std::string_view kRandom = "PictureShowRandom";
constexpr std::string_view kCursor = "PictureShowCursor";
constexpr std::string_view kEffect = "PictureShowTranValue";
constexpr std::string_view kSpeed = "PictureShowTranSpeed";
constexpr std::string_view kCaptionCols = "ScreenShowShowCol";
constexpr std::string_view kPhotoName = "ScreenShowShowFilename";
constexpr std::string_view kColumnNames = "ScreenShowShowColumnName";
constexpr std::string_view kSeparator = "PictureShowSepString";
constexpr std::string_view kOnlyTwice = "PictureResizeOnlyTwice";
constexpr std::string_view kHighQuality = "ResizeSlideShow";
constexpr std::string_view kFont = "SlideShowFont";

// The value the option table gives a database that lacks the option.
const OptionValue &missing(std::string_view name)
{
    // FindOptionKey's result is dereferenced unchecked, so every name passed here has to be listed
    // in the option table.
    return FindOptionKey(name)->missing;
}

int readInt(const DatabaseOptions &options, std::string_view name)
{
    const DatabaseOption *option = options.find(name);
    // An option stored with another kind, such as text under an integer name, reads as the table's
    // value.
    return option != nullptr && option->kind == OptionKind::Integer ? option->integer
                                                                    : missing(name).integer;
}

// An integer in [low, high], else the option's default.
int readRange(const DatabaseOptions &options, std::string_view name, int low, int high)
{
    const int value = readInt(options, name);
    // Example: an effect of 30 against the range 0..25 reads as the table's value for
    // "PictureShowTranValue"; that value itself is not range-checked.
    return value < low || value > high ? missing(name).integer : value;
}

bool readFlag(const DatabaseOptions &options, std::string_view name)
{
    // Any nonzero value counts as on; "PictureShowAuto" instead needs exactly 1.
    return readInt(options, name) != 0;
}

const DatabaseOption *findKind(const DatabaseOptions &options, std::string_view name,
                               OptionKind kind)
{
    const DatabaseOption *option = options.find(name);
    // Null when the option is absent or of another kind; callers then keep the struct's default.
    return option != nullptr && option->kind == kind ? option : nullptr;
}

void writeInt(DatabaseOptions &options, std::string_view name, int value)
{
    DatabaseOption option;
    option.kind = OptionKind::Integer;
    option.name = std::string(name);
    // The option holds 16 bits; load accepts replay counts only up to 32767, the int16 maximum.
    option.integer = static_cast<std::int16_t>(value);
    options.set(std::move(option));
}

void writeText(DatabaseOptions &options, std::string_view name, std::string_view text)
{
    DatabaseOption option;
    option.kind = OptionKind::Text;
    option.name = std::string(name);
    // At most kOptionTextBytes - 1 bytes of the text are kept.
    option.text = std::string(text.substr(0, kOptionTextBytes - 1));
    options.set(std::move(option));
}

void writeArray(DatabaseOptions &options, std::string_view name, const OptionArray &array)
{
    DatabaseOption option;
    option.kind = OptionKind::Array;
    option.name = std::string(name);
    option.array = array;
    options.set(std::move(option));
}

} // namespace

int ParseDelaySeconds(std::string_view text)
{
    constexpr int kDefault = 6;
    int seconds = 0;
    // from_chars takes no leading space or plus sign, so "12" gives 12, while " 7", "+7", "5s",
    // "-3" and a number too big for int all give 6.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds < 0)
        return kDefault;
    return seconds;
}

SlideShowSettings LoadSlideShowSettings(const DatabaseOptions &options)
{
    SlideShowSettings settings;
    // The delay is stored as text, hence TextOption and the parse.
    settings.delaySeconds = ParseDelaySeconds(TextOption(options, *FindOptionKey(kDelay)));
    // Exactly 1 means automatic; 2 reads as manual.
    settings.automatic = readInt(options, kAuto) == 1;
    settings.replayCount = readRange(options, kReplay, 0, 32767);
    settings.playSound = readFlag(options, kSound);
    settings.syncSound = readFlag(options, kSync);
    settings.randomOrder = readFlag(options, kRandom);
    settings.showCursor = readFlag(options, kCursor);
    settings.effect = readRange(options, kEffect, 0, 25);
    // Stored values outside 0..2 fall back to the table's value before the cast to the enum.
    settings.speed = static_cast<TransitionSpeed>(readRange(options, kSpeed, 0, 2));
    if (const DatabaseOption *codes = findKind(options, kCaptionCols, OptionKind::Array)) {
        // Non-positive codes are dropped, so a stored array {3, 7, 0, 0, ...} loads as {3, 7} in
        // its order.
        for (std::int16_t code : codes->array) {
            if (code > 0)
                settings.captionCodes.push_back(code);
        }
    }
    settings.captionPhotoName = readFlag(options, kPhotoName);
    settings.captionColumnNames = readFlag(options, kColumnNames);
    settings.separator = TextOption(options, *FindOptionKey(kSeparator));
    settings.enlargeOnlyTwice = readFlag(options, kOnlyTwice);
    settings.highQuality = readFlag(options, kHighQuality);
    if (const DatabaseOption *font = findKind(options, kFont, OptionKind::Array))
        settings.font = font->array;
    return settings;
}

void SaveSlideShowSettings(const SlideShowSettings &settings, DatabaseOptions &options)
{
    // Written as text to match how load reads it.
    writeText(options, kDelay, std::to_string(settings.delaySeconds));
    writeInt(options, kAuto, settings.automatic ? 1 : 0);
    writeInt(options, kReplay, settings.replayCount);
    writeInt(options, kSound, settings.playSound ? 1 : 0);
    writeInt(options, kSync, settings.syncSound ? 1 : 0);
    writeInt(options, kRandom, settings.randomOrder ? 1 : 0);
    writeInt(options, kCursor, settings.showCursor ? 1 : 0);
    writeInt(options, kEffect, settings.effect);
    writeInt(options, kSpeed, static_cast<int>(settings.speed));
    // The fixed array starts zeroed: codes beyond its size are lost, and the zeros padding a short
    // list are skipped again by load.
    OptionArray codes{};
    for (std::size_t i = 0; i < codes.size() && i < settings.captionCodes.size(); ++i)
        codes[i] = settings.captionCodes[i];
    writeArray(options, kCaptionCols, codes);
    writeInt(options, kPhotoName, settings.captionPhotoName ? 1 : 0);
    writeInt(options, kColumnNames, settings.captionColumnNames ? 1 : 0);
    writeText(options, kSeparator, settings.separator);
    writeInt(options, kOnlyTwice, settings.enlargeOnlyTwice ? 1 : 0);
    writeInt(options, kHighQuality, settings.highQuality ? 1 : 0);
    // An unset font adds no option, so the catalogue overload writes none.
    if (settings.font)
        writeArray(options, kFont, *settings.font);
}

bool SaveSlideShowSettings(const SlideShowSettings &settings, Catalogue &catalogue)
{
    // A fresh set, so only the slide show's options are written.
    DatabaseOptions options;
    SaveSlideShowSettings(settings, options);
    // &= keeps writing the remaining options after a refusal and still reports false at the end.
    bool written = true;
    {
        // The burst is scoped to this block, so whatever it does on destruction happens before the
        // result is returned.
        Catalogue::OptionWriteBurst burst(catalogue);
        for (const DatabaseOption &option : options.all()) {
            switch (option.kind) {
            case OptionKind::Integer:
                written &= catalogue.SetIntOption(option.name, option.integer, HeaderWrite::Now);
                break;
            case OptionKind::Array:
                written &= catalogue.SetArrayOption(option.name, option.array, HeaderWrite::Now);
                break;
            case OptionKind::Text:
                written &= catalogue.SetTextOption(option.name, option.text, HeaderWrite::Now);
                break;
            }
        }
    }
    return written;
}

} // namespace vmk
