#pragma once

// What the editor says about itself: the About window's version line (the date of the library
// file that runs), the product window's tips, and the two product settings, "Product Site" and
// "Support Address", empty unless set. A site that is not an http or https address is refused.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vmk {
class SettingsStore;
}

namespace vmk::editor {

inline constexpr int kTipCount = 10;
inline constexpr int kProductWindowMs = 15000;
inline constexpr std::string_view kProductSiteKey = "Product Site";
inline constexpr std::string_view kSupportAddressKey = "Support Address";
inline constexpr std::string_view kNoInternet =
    "Unable to connect to Internet.\nPlease log on to internet, start your browser \nand go to ";

// Tip 0..9.
std::string_view Tip(int index);
// The tip of a product window whose random numbers are seeded with seed (the time of day).
int TipIndex(unsigned seed);

// "Version 1 Release level %Y.%m.%d" with the local date of the time given.
std::string VersionText(std::time_t written);
// The file the code at address was loaded from (dladdr), and when it was last written.
std::optional<std::filesystem::path> ModuleFileOf(const void *address);
std::optional<std::time_t> LastWritten(const std::filesystem::path &file);

bool IsWebAddress(std::string_view address);
// "Product Site" when it is an http or https address, else empty.
std::string ProductSite(const SettingsStore &settings);
std::string SupportAddress(const SettingsStore &settings);

} // namespace vmk::editor
