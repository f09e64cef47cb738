/*
 * Binds the FreeType functions that the text painter calls into a FreeTypeApi, each looked up by
 * its exported name. The library's file name comes from VMK_FREETYPE_SONAME. The member types are
 * decltype of the same header functions, so calls through them keep the declared signatures.
 */
#include "images/formats/LoadedFreeType.h"

#include "images/RuntimeLibrary.h"

namespace vmk::codec {

const FreeTypeApi *LoadFreeType(std::string &error)
{
    // A constinit function-local static: constant-initialised, and the same slot is handed to
    // LoadLibraryOnce on every call.
    constinit static LoadedLibrary<FreeTypeApi> loaded{};
    return LoadLibraryOnce(
        loaded, VMK_FREETYPE_SONAME, "FreeType library",
        [](RuntimeLibrary &library, FreeTypeApi &api) {
            // Each exported name is bound to the member declared with that function's own type.
            library.Bind("FT_Init_FreeType", api.initFreeType);
            library.Bind("FT_Done_FreeType", api.doneFreeType);
            library.Bind("FT_New_Face", api.newFace);
            library.Bind("FT_Done_Face", api.doneFace);
            library.Bind("FT_Get_Sfnt_Table", api.getSfntTable);
            library.Bind("FT_Get_Char_Index", api.getCharIndex);
            library.Bind("FT_Get_Advance", api.getAdvance);
            library.Bind("FT_Set_Char_Size", api.setCharSize);
            library.Bind("FT_Set_Transform", api.setTransform);
            library.Bind("FT_Load_Glyph", api.loadGlyph);
            library.Bind("FT_Outline_Embolden", api.outlineEmbolden);
            library.Bind("FT_Render_Glyph", api.renderGlyph);
        },
        error);
}

} // namespace vmk::codec
