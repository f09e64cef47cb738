/*
 * Supplies the editor's text about itself: a fixed set of tips picked by a seeded generator, a
 * version line made from a file's last-write date, and the product site and support address read
 * from the settings. The header pairs VersionText with ModuleFileOf and LastWritten, and both of
 * those return nothing when their system call fails, so a caller has to handle the empty case
 * before formatting a date. ProductSite only passes stored text that IsWebAddress accepts, while
 * SupportAddress returns the stored text unchecked. Nothing is kept between calls.
 */
#include "editor/ProductInfo.h"

#include "editor/EditorFiles.h"
#include "platform/SettingsStore.h"

#include <array>
#include <random>
#include <system_error>

#include <dlfcn.h>
#include <sys/stat.h>

namespace vmk::editor {

namespace {

// The array's size is fixed by kTipCount. Too many strings fail to compile, and any slot left
// without a string holds an empty view.
constexpr std::array<std::string_view, kTipCount> kTips = {
    "See VMK at our web site for a comprehensive and systematic solution for managing your "
    "image  library",
    "Check out VMK.   It can easily manage thousands of photos in a systematic way",
    "Did you know that VMK makes it easy to send photos via e-mail.   It's as simple as drag and "
    "drop.",
    "Did you know that VMK makes it easy to customize the information you keep on your photos?",
    "Check out VMK web page generation.   Many templates are supported and you can create your "
    "own.",
    "Need a way to layout your photos and print them?  Check out VMK.  It makes printing easy.",
    "Cannot find those photos you took last month?  Check out VMK.  It makes managing photos "
    "easy.",
    "Did you know that VMK Retouch is integrated into VMK?",
    "Need a way to find all those photos of Aunt Sally? Check out the filtering capabilities of "
    "VMK.",
    "Want to create slide shows, screen savers, CD's with your photos? Check out VMK.",
};

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        // Adding 32 turns ASCII A..Z into a..z; every other byte, including non-ASCII, is compared
        // unchanged.
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != start[i])
            return false;
    }
    return true;
}

} // namespace

std::string_view Tip(int index)
{
    // An index outside 0..kTipCount-1, such as -1 or 10, gives an empty view rather than reading
    // past the array.
    return index >= 0 && index < kTipCount ? kTips[static_cast<std::size_t>(index)]
                                           : std::string_view();
}

int TipIndex(unsigned seed)
{
    // The same seed always gives the same tip. The engine treats a seed of 0 as 1.
    std::minstd_rand random(seed);
    // The first number drawn, reduced modulo the tip count, so the result is always 0..9.
    return static_cast<int>(random() % kTipCount);
}

std::string VersionText(std::time_t written)
{
    std::tm local{};
    // The zeroed tm means that a failed conversion still formats defined fields instead of
    // garbage.
    localtime_r(&written, &local);
    char date[16] = {};
    // "%Y.%m.%d" with a four-digit year needs 10 characters plus the terminator, which fits in 16.
    std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    return std::string("Version 1 Release level ") + date;
}

std::optional<std::filesystem::path> ModuleFileOf(const void *address)
{
    Dl_info info{};
    // dladdr returns 0 when the address lies in no loaded object. A missing or empty file name is
    // treated the same way.
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return std::nullopt;
    return std::filesystem::path(info.dli_fname);
}

std::optional<std::time_t> LastWritten(const std::filesystem::path &file)
{
    struct stat status
    { };
    // Any stat failure, such as a missing file or no permission, gives nothing. st_mtime is in
    // whole seconds.
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_mtime;
}

bool IsWebAddress(std::string_view address)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()
            && address.find_first_of(" \t\r\n\"'<>") == std::string_view::npos)
            return true;
    return false;
}

std::string ProductSite(const SettingsStore &settings)
{
    std::string site = settings.getText(kEditorSection, kProductSiteKey);
    // A stored value that is not accepted, including an empty one, comes back as an empty string.
    return IsWebAddress(site) ? site : std::string();
}

std::string SupportAddress(const SettingsStore &settings)
{
    // Returned as stored, with no format check.
    return settings.getText(kEditorSection, kSupportAddressKey);
}

} // namespace vmk::editor
