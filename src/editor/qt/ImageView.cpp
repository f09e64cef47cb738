#include "editor/qt/ImageView.h"

#include "images/qt/ImageDrawing.h"

#include <algorithm>

#include <QPainter>

namespace vmk::editor {

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageView"));
}

void ImageView::showPicture(const CIDImage &picture)
{
    m_picture = ToQImage(picture);
    rescale();
}

void ImageView::setZoom(double zoom)
{
    m_zoom = zoom;
    rescale();
}

void ImageView::rescale()
{
    if (m_picture.isNull()) {
        m_scaled = QImage();
        resize(1, 1);
    } else {
        const QSize size(std::max(1, static_cast<int>(m_picture.width() * m_zoom / 100)),
                         std::max(1, static_cast<int>(m_picture.height() * m_zoom / 100)));
        // Scaled once per showing or zoom; painting only copies.
        m_scaled = size == m_picture.size()
            ? m_picture
            : m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        resize(size);
    }
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_scaled.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_scaled);
}

} // namespace vmk::editor
