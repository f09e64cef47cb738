/*
 * Binds the fontconfig functions that FontFinder.cpp calls into a FontconfigApi, each looked up by
 * its exported name. The library's file name comes from VMK_FONTCONFIG_SONAME. The members' types
 * are decltype of the same functions in the fontconfig header, so each bound pointer is called
 * with the declared signature.
 */
#include "images/formats/LoadedFontconfig.h"

#include "images/RuntimeLibrary.h"

namespace vmk::codec {

const FontconfigApi *LoadFontconfig(std::string &error)
{
    // A function-local static with constinit: it is constant-initialised before any call, so every
    // call, from any thread, passes the same slot to LoadLibraryOnce.
    constinit static LoadedLibrary<FontconfigApi> loaded{};
    return LoadLibraryOnce(
        loaded, VMK_FONTCONFIG_SONAME, "fontconfig library",
        [](RuntimeLibrary &library, FontconfigApi &api) {
            // Each name is paired with the member whose type comes from the function of that name.
            library.Bind("FcInit", api.init);
            library.Bind("FcPatternCreate", api.patternCreate);
            library.Bind("FcPatternDestroy", api.patternDestroy);
            library.Bind("FcPatternAddString", api.patternAddString);
            library.Bind("FcPatternAddInteger", api.patternAddInteger);
            library.Bind("FcPatternAddBool", api.patternAddBool);
            library.Bind("FcPatternGetString", api.patternGetString);
            library.Bind("FcPatternGetInteger", api.patternGetInteger);
            library.Bind("FcWeightFromOpenType", api.weightFromOpenType);
            library.Bind("FcConfigSubstitute", api.configSubstitute);
            library.Bind("FcDefaultSubstitute", api.defaultSubstitute);
            library.Bind("FcFontMatch", api.fontMatch);
        },
        error);
}

} // namespace vmk::codec
