#pragma once

// Font files by face name, through fontconfig. A name no installed face answers to gets DejaVu
// Sans, so text is always drawn with a face that has the common characters. fontconfig is opened
// by the first lookup.

#include <string>

namespace vmk::codec {

struct FontFile
{
    std::string path; // empty when no face at all could be found
    int index = 0; // the face within a collection file
    std::string error; // why no face could be looked up, when fontconfig could not be loaded
};

// Safe to call from several threads at once: lookups are serialised and remembered.
FontFile FindFontFile(const std::string &family, int weight, bool italic);

} // namespace vmk::codec
