#pragma once

// The photos of a message from the open catalogue: found by file name, decoded from the
// rendition for viewing (inline) or for editing (attachments), fitted to the send size and
// written as JPEG of quality 75, all in memory.

#include "mail/MailPhotos.h"
#include "renditions/Renditions.h"

#include <string>

namespace vmk {

inline constexpr int kMailJpegQuality = 75;

class CataloguePhotoSource final : public MailPhotoSource
{
public:
    explicit CataloguePhotoSource(RenditionStore store)
        : m_store(store)
    { }

    // Inline photos are fitted within the box (enlarged too, as the message shows them);
    // attachments are only ever reduced, a smaller picture goes at its own size.
    std::optional<FittedJpeg> fittedJpeg(std::string_view name, int width, int height,
                                         MailPhotoUse use) override;

    // Why the last fittedJpeg() gave nothing.
    const std::string &lastError() const { return m_lastError; }

private:
    std::optional<FittedJpeg> fail(std::string text);

    RenditionStore m_store;
    std::string m_lastError;
};

} // namespace vmk
