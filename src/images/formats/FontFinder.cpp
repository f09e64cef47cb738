#include "images/formats/FontFinder.h"

#include "images/formats/LoadedFontconfig.h"

#include <map>
#include <mutex>
#include <tuple>

namespace vmk::codec {
namespace {

constexpr const char *kFallbackFamily = "DejaVu Sans";

FontFile Match(const FontconfigApi &fc, const std::string &family, int weight, bool italic)
{
    FontFile found;
    FcPattern *pattern = fc.patternCreate();
    if (!pattern)
        return found;
    const auto text = [](const char *s) {
        return reinterpret_cast<const FcChar8 *>(s);
    };
    // Family is the strongest element of a match: the named face (or what the configuration
    // aliases it to) wins, and DejaVu Sans comes before any other face.
    if (!family.empty())
        fc.patternAddString(pattern, FC_FAMILY, text(family.c_str()));
    fc.patternAddString(pattern, FC_FAMILY, text(kFallbackFamily));
    fc.patternAddInteger(pattern, FC_WEIGHT,
                         weight > 0 ? fc.weightFromOpenType(weight) : FC_WEIGHT_REGULAR);
    fc.patternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.patternAddBool(pattern, FC_SCALABLE, FcTrue);
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = fc.fontMatch(nullptr, pattern, &result)) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            found.path = reinterpret_cast<const char *>(file);
            if (fc.patternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
        }
        fc.patternDestroy(match);
    }
    fc.patternDestroy(pattern);
    return found;
}

} // namespace

FontFile FindFontFile(const std::string &family, int weight, bool italic)
{
    FontFile unavailable;
    const FontconfigApi *fc = LoadFontconfig(unavailable.error);
    if (!fc)
        return unavailable;
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, bool>, FontFile> known;
    const std::lock_guard lock(mutex);
    const auto key = std::make_tuple(family, weight, italic);
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    // A metafile names few faces, but a damaged one may name many: the memory stays bounded.
    if (known.size() >= 1024)
        known.clear();
    if (!fc->init())
        return {};
    return known[key] = Match(*fc, family, weight, italic);
}

} // namespace vmk::codec
