/*
 * Produces a JPEG of a catalogue photo fitted to a send size for mail. fittedJpeg finds the record
 * by name in the open store, decodes it with the view or edit loader depending on use, fits it,
 * and encodes it at kMailJpegQuality. Each failure goes through fail(), which stores a message
 * that lastError() returns until the next call.
 */
#include "mail/CataloguePhotos.h"

#include "images/CIDImage.h"
#include "images/CodecError.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {
namespace {

// Largest accepted side of the send size; sizes outside 1..kLargestSide are refused before any
// decoding.
constexpr int kLargestSide = 20000;

std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

} // namespace

std::optional<FittedJpeg> CataloguePhotoSource::fail(std::string text)
{
    m_lastError = std::move(text);
    return std::nullopt;
}

std::optional<FittedJpeg> CataloguePhotoSource::fittedJpeg(std::string_view name, int width,
                                                           int height, MailPhotoUse use)
{
    // Cleared first, so a success never reports an earlier error.
    m_lastError.clear();
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return fail("the send size of " + Quoted(name) + " is out of range");
    if (!m_store.file.isOpen())
        return fail("no catalogue is open");
    DirectoryInfo *record = m_store.file.VMK_FindRecord(name, false);
    if (!record)
        return fail("no photo named " + Quoted(name));

    CIDImage image;
    bool loaded = false;
    if (use == MailPhotoUse::Inline) {
        loaded = LoadForView(m_store.file, *record, image);
    } else {
        std::string toMemory; // empty: decoded into the image
        loaded = LoadForEdit(m_store, *record, image, toMemory, false);
    }
    if (!loaded || image.IsEmpty())
        return fail("the photo " + Quoted(name) + " has no picture that can be decoded");

    int boxWidth = width;
    int boxHeight = height;
    // An attachment that already fits keeps its own size. With a 1024x768 box, an 800x600
    // attachment gets an 800x600 box, while inline use fits it to 1024x768.
    if (use == MailPhotoUse::Attachment && image.Width() <= width && image.Height() <= height) {
        boxWidth = image.Width();
        boxHeight = image.Height();
    }
    if (const CodecError error = image.FitWithin(boxWidth, boxHeight, true))
        return fail("the photo " + Quoted(name) + " could not be resized: " + ErrorText(error));
    FittedJpeg fitted;
    if (const CodecError error = image.SaveMemory(fitted.jpeg, ImageFormat::Jpeg, kMailJpegQuality))
        return fail("the photo " + Quoted(name)
                    + " could not be written as JPEG: " + ErrorText(error));
    // Reports the size after fitting, not the requested box.
    fitted.width = image.Width();
    fitted.height = image.Height();
    return fitted;
}

} // namespace vmk
