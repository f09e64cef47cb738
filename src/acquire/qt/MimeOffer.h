#pragma once

// The clipboard's or a drop's QMimeData as the offered data the paste and drop rules read.

#include "acquire/OfferedData.h"

class QMimeData;

namespace vmk {

class MimeOfferedData final : public OfferedData
{
public:
    explicit MimeOfferedData(const QMimeData &mime)
        : m_mime(mime)
    { }
    bool hasFormat(std::string_view format) const override;
    std::vector<std::uint8_t> data(std::string_view format) const override;

private:
    const QMimeData &m_mime;
};

// ReadOffer over the mime data.
Offer ReadMimeOffer(const QMimeData &mime, const std::filesystem::path &openCatalogue,
                    bool ownDrag);

} // namespace vmk
