#pragma once

// fontconfig opened at run time (see images/RuntimeLibrary.h): the functions the font finder
// calls. The header still gives the types and constants.

#include <string>

#include <fontconfig/fontconfig.h>

namespace vmk::codec {

struct FontconfigApi
{
    decltype(&FcInit) init;
    decltype(&FcPatternCreate) patternCreate;
    decltype(&FcPatternDestroy) patternDestroy;
    decltype(&FcPatternAddString) patternAddString;
    decltype(&FcPatternAddInteger) patternAddInteger;
    decltype(&FcPatternAddBool) patternAddBool;
    decltype(&FcPatternGetString) patternGetString;
    decltype(&FcPatternGetInteger) patternGetInteger;
    decltype(&FcWeightFromOpenType) weightFromOpenType;
    decltype(&FcConfigSubstitute) configSubstitute;
    decltype(&FcDefaultSubstitute) defaultSubstitute;
    decltype(&FcFontMatch) fontMatch;
};

// fontconfig's functions, the library opened on the first call; nullptr with the reason in error
// when it cannot be loaded or lacks one of them.
const FontconfigApi *LoadFontconfig(std::string &error);

} // namespace vmk::codec
