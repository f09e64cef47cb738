#pragma once

// FreeType opened at run time (see images/RuntimeLibrary.h): the functions the text painter
// calls. The headers still give the types, constants and macros such as FT_IS_SCALABLE.

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace vmk::codec {

struct FreeTypeApi
{
    decltype(&FT_Init_FreeType) initFreeType;
    decltype(&FT_Done_FreeType) doneFreeType;
    decltype(&FT_New_Face) newFace;
    decltype(&FT_Done_Face) doneFace;
    decltype(&FT_Get_Sfnt_Table) getSfntTable;
    decltype(&FT_Get_Char_Index) getCharIndex;
    decltype(&FT_Get_Advance) getAdvance;
    decltype(&FT_Set_Char_Size) setCharSize;
    decltype(&FT_Set_Transform) setTransform;
    decltype(&FT_Load_Glyph) loadGlyph;
    decltype(&FT_Outline_Embolden) outlineEmbolden;
    decltype(&FT_Render_Glyph) renderGlyph;
};

// FreeType's functions, the library opened on the first call; nullptr with the reason in error
// when it cannot be loaded or lacks one of them.
const FreeTypeApi *LoadFreeType(std::string &error);

} // namespace vmk::codec
