/*
 * Presents a QMimeData through the OfferedData interface, turning each format name into a QString
 * for the lookup. The first picture format is also answered from an in-process QImage, encoded as
 * PNG, when the mime data holds no bytes under that name. ReadMimeOffer wraps the mime data and
 * hands it to ReadOffer.
 */
#include "acquire/qt/MimeOffer.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>

namespace vmk {
namespace {

QString FormatName(std::string_view format)
{
    return QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()));
}

} // namespace

bool MimeOfferedData::hasFormat(std::string_view format) const
{
    // A picture put there by this process is held as a QImage, served as PNG.
    if (format == kPictureFormats[0] && m_mime.hasImage())
        return true;
    return m_mime.hasFormat(FormatName(format));
}

std::vector<std::uint8_t> MimeOfferedData::data(std::string_view format) const
{
    QByteArray bytes = m_mime.data(FormatName(format));
    // The QImage is used only when the mime data has no bytes stored under that format name.
    if (bytes.isEmpty() && format == kPictureFormats[0] && m_mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(m_mime.imageData());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // Returns an empty vector when the format is absent and no image stands in for it.
    return {bytes.begin(), bytes.end()};
}

Offer ReadMimeOffer(const QMimeData &mime, const std::filesystem::path &openCatalogue, bool ownDrag)
{
    return ReadOffer(MimeOfferedData(mime), openCatalogue, ownDrag);
}

} // namespace vmk
