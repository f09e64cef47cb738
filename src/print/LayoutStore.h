#pragma once

// Print layouts kept in the catalogue: a layout record per name, its layout stream in stored
// file slot 4, and the photos of a layout read from the catalogue's photos by name.

#include "print/LayoutObjects.h"
#include "renditions/Renditions.h"

#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class BlockFile;

inline constexpr int kLayoutSlot = 4;

inline constexpr std::string_view kLayoutNameInUse =
    "File name is already in use, please select another";
inline constexpr std::string_view kLayoutNameMissing = "Layout name must be provided";
inline constexpr std::string_view kLayoutNotRetrieved = "Unable to retreive layout!";

// The names of the layout records, sorted.
std::vector<std::string> LayoutNames(const BlockFile &file);

// Why a layout cannot be saved under this name (a photo has it, or it is empty); empty when it
// can.
std::string_view RefusedLayoutName(const BlockFile &file, std::string_view name);

// Stores the document under the name, replacing a layout of that name. The stored file is
// swapped in whole, so a failure keeps the layout that was there; only a record made by this
// save is removed again. False with the catalogue's reason in error.
bool SaveLayout(BlockFile &file, std::string_view name, const LayoutDocument &document,
                std::string &error);

// The layout stream of the named layout. False when there is none (error empty) or it cannot be
// read (error kLayoutNotRetrieved).
bool ReadLayoutBytes(BlockFile &file, std::string_view name, std::vector<std::uint8_t> &stream,
                     std::string &error);

// Photos by name from the catalogue, as they are edited: the rendition LoadForEdit takes,
// upright. Reduced, a JPEG is decoded at the smallest scale that still covers the box.
class CatalogueLayoutPhotos final : public LayoutPhotos
{
public:
    explicit CatalogueLayoutPhotos(RenditionStore store)
        : m_store(store)
    { }

    bool load(const std::string &name, CIDImage &picture, int &width, int &height) override;
    bool loadReduced(const std::string &name, CIDImage &picture, int &width, int &height,
                     int boxWidth, int boxHeight) override;

private:
    RenditionStore m_store;
};

// After reading a stream: photos missing from the catalogue are left out and photos whose size
// changed are reset to the whole photo, each with its message; the others get their working
// pictures.
void ResolveLayoutPhotos(LayoutDocument &document, LayoutPhotos &photos,
                         std::vector<std::string> &messages);

// Reads the named layout into the document (which is emptied first) with its photos. False
// when the layout cannot be read; messages holds what the user is told.
bool OpenLayout(BlockFile &file, std::string_view name, LayoutDocument &document,
                LayoutPhotos &photos, std::vector<std::string> &messages);

} // namespace vmk
