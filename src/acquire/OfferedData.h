#pragma once

// What a paste or a drop brings, read alike from the clipboard and from a drop: photo files
// (text/uri-list or the file manager's x-special/gnome-copied-files), the block of photos dragged
// from a program with another catalogue, or a picture. Pure: the data comes through a small
// interface the window side implements over QMimeData and tests over a table.

#include "views/DragBlock.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

inline constexpr std::string_view kUriListFormat = "text/uri-list";
inline constexpr std::string_view kGnomeFilesFormat = "x-special/gnome-copied-files";

// The picture formats read, in the order they are preferred.
inline constexpr std::string_view kPictureFormats[] = {"image/png", "image/bmp", "image/jpeg",
                                                       "image/tiff", "image/gif"};

class OfferedData
{
public:
    virtual ~OfferedData() = default;
    virtual bool hasFormat(std::string_view format) const = 0;
    virtual std::vector<std::uint8_t> data(std::string_view format) const = 0;
};

enum class OfferKind {
    None, // nothing the program takes
    Files, // photo files: files
    NoPhotoFiles, // files, none of them a photo
    Photos, // photos of another catalogue: block
    OwnDrag, // photos of the open catalogue: nothing is done
    Picture, // a picture: pictureFormat and pictureBytes
};

struct Offer
{
    OfferKind kind = OfferKind::None;
    std::vector<std::filesystem::path> files;
    DragContents block;
    std::string pictureFormat;
    std::vector<std::uint8_t> pictureBytes;
};

// Whether a file from the desktop counts as a photo: its extension (after the last ".", any case)
// is jpg, jpeg, tif, tiff, gif, bmp, pcx or png.
bool IsPhotoFileName(std::string_view path);

// The local files a text/uri-list names, in order: "file:" URLs with no host or "localhost",
// percent-decoded; comment lines, other schemes and remote hosts are passed over (never fetched).
std::vector<std::filesystem::path> ReadUriList(std::string_view text);

// The files of x-special/gnome-copied-files: a first line "copy" or "cut", then one URL a line.
std::vector<std::filesystem::path> ReadGnomeCopiedFiles(std::string_view text);

// Reads the data in the order files, photos of another catalogue, picture. ownDrag is true when
// the drag started in this window; a block naming openCatalogue counts as one.
Offer ReadOffer(const OfferedData &data, const std::filesystem::path &openCatalogue, bool ownDrag);

} // namespace vmk
