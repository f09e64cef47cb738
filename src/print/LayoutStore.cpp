/*
 * Keeps print layouts in the catalogue and opens them again. Saving writes the layout stream
 * behind a 4-byte count into slot kLayoutSlot of a layout record. ReadLayoutBytes strips that
 * count, and OpenLayout reads the stream into the document, then resolves each photo object
 * against the catalogue through a LayoutPhotos. CatalogueLayoutPhotos decodes a JPEG edit
 * rendition at a reduced scale, and falls back to the full edit load when the bytes are not a JPEG
 * of readable size. Messages for the user are collected in a vector, not shown.
 */
#include "print/LayoutStore.h"

#include "images/CIDImage.h"
#include "images/Codec.h"
#include "images/ImageFormat.h"
#include "images/formats/Bytes.h"
#include "print/LayoutStream.h"
#include "print/PrintPicture.h"
#include "renditions/ExifOrientation.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {
namespace {

// The message with the photo's name in place of its "%s".
std::string Formatted(std::string_view message, const std::string &name)
{
    std::string text(message);
    // Only the first "%s" is replaced.
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

} // namespace

std::vector<std::string> LayoutNames(const BlockFile &file)
{
    std::vector<std::string> names;
    for (const auto &record : file.layouts())
        names.push_back(record->name);
    std::sort(names.begin(), names.end());
    return names;
}

std::string_view RefusedLayoutName(const BlockFile &file, std::string_view name)
{
    if (name.empty())
        return kLayoutNameMissing;
    // Looks the name up with false, the lookup the photo loaders below use. A layout of the same
    // name is not refused, since SaveLayout replaces it. An empty view means the name is accepted.
    if (file.VMK_FindRecord(name, false))
        return kLayoutNameInUse;
    return {};
}

bool SaveLayout(BlockFile &file, std::string_view name, const LayoutDocument &document,
                std::string &error)
{
    DirectoryInfo *record = file.VMK_FindRecord(name, true);
    const bool created = record == nullptr;
    if (created)
        record = file.VMK_AddRecord(name, true);
    if (!record) {
        error = file.lastError();
        return false;
    }
    const std::vector<std::uint8_t> stream = WriteLayoutStream(document);
    // The block is the stream's length as a little-endian 32-bit count followed by the stream: a
    // 120-byte stream gives 124 bytes starting 78 00 00 00.
    std::vector<std::uint8_t> block;
    block.reserve(stream.size() + 4);
    codec::PutLe32(block, static_cast<std::uint32_t>(stream.size()));
    block.insert(block.end(), stream.begin(), stream.end());
    if (file.VMK_PutFile(kLayoutSlot, block, *record, 0))
        return true;
    // Read before the record is deleted, so the put's reason is the one reported. A record that
    // existed before this save is left in place.
    error = file.lastError();
    if (created)
        file.VMK_DeleteRecord(record);
    return false;
}

bool ReadLayoutBytes(BlockFile &file, std::string_view name, std::vector<std::uint8_t> &stream,
                     std::string &error)
{
    // Cleared first, so a missing layout returns false with an empty error, which OpenLayout
    // passes on as no message.
    error.clear();
    DirectoryInfo *record = file.VMK_FindRecord(name, true);
    if (!record)
        return false;
    // The count in front is skipped without being checked against the rest, so four bytes or fewer
    // give an empty stream.
    std::vector<std::uint8_t> memory;
    if (!file.VMK_GetFile(kLayoutSlot, memory, *record)) {
        error = kLayoutNotRetrieved;
        return false;
    }
    // An empty slot holds no objects; otherwise the count in front of the bytes.
    stream.assign(memory.size() > 4 ? memory.begin() + 4 : memory.end(), memory.end());
    return true;
}

bool CatalogueLayoutPhotos::loadReduced(const std::string &name, CIDImage &picture, int &width,
                                        int &height, int boxWidth, int boxHeight)
{
    DirectoryInfo *record = m_store.file.VMK_FindRecord(name, false);
    EditRendition chosen;
    if (!record || !ChooseEditRendition(m_store.file, m_store.policy, *record, false, chosen))
        return false;
    const std::vector<std::uint8_t> stored = ReadRendition(m_store.file, *record, chosen.role);
    const std::span<const std::uint8_t> bytes =
        stored.size() > 4 ? std::span(stored).subspan(4) : std::span<const std::uint8_t>();
    int storedWidth = 0, storedHeight = 0;
    // Anything not recognised as a JPEG with a readable size is loaded whole through load.
    if (FormatFromContent(bytes) != ImageFormat::Jpeg
        || codec::ReadJpegSize(bytes, storedWidth, storedHeight) != codec::kOk)
        return load(name, picture, width, height);
    // The smallest JPEG scale that still covers the box; the crop stays in photo pixels.
    LoadOptions options;
    options.jpegScaleDenominator =
        PrintJpegReduction(storedWidth, storedHeight, boxWidth, boxHeight, false);
    if (picture.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg, options) != codec::kOk
        || picture.IsEmpty() || !TurnUpright(picture)) {
        // A failed reduced decode is cleared and refused; it does not fall back to load.
        picture.Clear();
        return false;
    }
    // Width and height report the stored photo's full size, swapped when turning upright changed
    // which side is longer. A stored 4000 x 3000 photo decoded upright as 375 x 500 gives 3000 x
    // 4000. Square photos are never swapped.
    const bool turned = (picture.Width() > picture.Height()) != (storedWidth > storedHeight)
        && storedWidth != storedHeight;
    width = turned ? storedHeight : storedWidth;
    height = turned ? storedWidth : storedHeight;
    return true;
}

bool CatalogueLayoutPhotos::load(const std::string &name, CIDImage &picture, int &width,
                                 int &height)
{
    DirectoryInfo *record = m_store.file.VMK_FindRecord(name, false);
    if (!record)
        return false;
    std::string fileName;
    if (!LoadForEdit(m_store, *record, picture, fileName, false) || picture.IsEmpty())
        return false;
    width = picture.Width();
    height = picture.Height();
    return true;
}

void ResolveLayoutPhotos(LayoutDocument &document, LayoutPhotos &photos,
                         std::vector<std::string> &messages)
{
    // Missing photos are removed only after the loop, because removing one inside it would change
    // the vector being walked.
    std::vector<CDrawObj *> missing;
    for (const auto &object : document.objects()) {
        auto *image = dynamic_cast<CDrawImage *>(object.get());
        if (!image)
            continue;
        auto picture = std::make_shared<CIDImage>();
        int width = 0, height = 0;
        if (!LoadLayoutPicture(*image, photos, *picture, width, height)) {
            messages.push_back(Formatted(
                "Image in layout(%s) not found in current database.\nImage is not included in "
                "layout.",
                image->photoName));
            missing.push_back(image);
            continue;
        }
        // Only an exact (0, 0, width, height) match keeps the stored crop. Any other saved size
        // resets the photo to the whole picture.
        const bool sameSize = image->fullRect == LayoutRect{0, 0, width, height};
        if (!sameSize)
            messages.push_back(Formatted("%s photo size in saved layout does not match photo in "
                                         "current database.\nImage layout may no longer be the "
                                         "same.",
                                         image->photoName));
        PrepareLoadedPicture(*image, std::move(picture), width, height, !sameSize);
    }
    for (CDrawObj *object : missing)
        document.remove(*object);
}

bool OpenLayout(BlockFile &file, std::string_view name, LayoutDocument &document,
                LayoutPhotos &photos, std::vector<std::string> &messages)
{
    std::vector<std::uint8_t> stream;
    std::string error;
    if (!ReadLayoutBytes(file, name, stream, error)) {
        if (!error.empty())
            messages.push_back(error);
        return false;
    }
    // Emptied only after the bytes are read, so a layout that cannot be read leaves the document
    // as it was. modified is cleared last, after every change made while opening, so an opened
    // layout starts unchanged.
    document.destroyAll();
    ReadLayoutStream(stream, document, messages);
    ResolveLayoutPhotos(document, photos, messages);
    document.modified = false;
    return true;
}

} // namespace vmk
