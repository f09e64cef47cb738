#include "images/formats/FontFinder.h"

#include <map>
#include <mutex>
#include <tuple>

#include <fontconfig/fontconfig.h>

namespace vmk::codec {
namespace {

constexpr const char *kFallbackFamily = "DejaVu Sans";

FontFile Match(const std::string &family, int weight, bool italic)
{
    FontFile found;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return found;
    const auto text = [](const char *s) {
        return reinterpret_cast<const FcChar8 *>(s);
    };
    // Family is the strongest element of a match: the named face (or what the configuration
    // aliases it to) wins, and DejaVu Sans comes before any other face.
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, text(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, text(kFallbackFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        weight > 0 ? FcWeightFromOpenType(weight) : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            found.path = reinterpret_cast<const char *>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

FontFile FindFontFile(const std::string &family, int weight, bool italic)
{
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, bool>, FontFile> known;
    const std::lock_guard lock(mutex);
    const auto key = std::make_tuple(family, weight, italic);
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    // A metafile names few faces, but a damaged one may name many: the memory stays bounded.
    if (known.size() >= 1024)
        known.clear();
    if (!FcInit())
        return {};
    return known[key] = Match(family, weight, italic);
}

} // namespace vmk::codec
