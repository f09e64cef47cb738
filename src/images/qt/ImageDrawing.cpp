/*
 * Connects an image's packed 24-bit RGB pixels to Qt's image types. Wrap builds a QImage over the
 * image's own buffer without copying, so a wrapped view must be used or copied before the pixels
 * change. ToQImage and Draw work from that view, and DrawFitted draws from a scaled copy kept in
 * the image and reuses it while it still fits the rectangle. LoadBitmap goes the other way,
 * flattening any alpha onto white and copying the rows into the image.
 */
#include "images/qt/ImageDrawing.h"

#include <cstring>

#include <QPainter>

namespace vmk {
namespace {

QImage Wrap(const std::uint8_t *pixels, int width, int height)
{
    // Lines are width * 3 bytes with no padding, matching the image's buffer.
    return QImage(pixels, width, height, static_cast<qsizetype>(width) * 3, QImage::Format_RGB888);
}

// The size of the scaled copy: fitted into the rectangle, the proportions compared in floating
// point so that nearly equal shapes are not misjudged.
PictureSize CachedSize(int width, int height, const QRect &rect)
{
    const double pictureShape = static_cast<double>(width) / height;
    const double rectShape = static_cast<double>(rect.width()) / rect.height();
    if (pictureShape > rectShape) {
        // Example: a 400 x 200 picture in a 100 x 100 rectangle is wider (2 > 1), so it becomes
        // 100 wide and 200 * 100 / 400 = 50 high.
        const auto scaled = static_cast<std::int64_t>(height) * rect.width() / width;
        // Never less than 1 pixel, even for a very thin picture.
        return {rect.width(), static_cast<int>(std::max<std::int64_t>(scaled, 1))};
    }
    const auto scaled = static_cast<std::int64_t>(width) * rect.height() / height;
    return {static_cast<int>(std::max<std::int64_t>(scaled, 1)), rect.height()};
}

} // namespace

QImage ToQImage(const CIDImage &image)
{
    if (image.IsEmpty())
        return {};
    // copy() detaches the result from the image's buffer.
    return Wrap(image.Pixels(), image.Width(), image.Height()).copy();
}

CodecError Draw(const CIDImage &image, QPainter *painter, int x, int y, int cx, int cy)
{
    if (image.IsEmpty() || !painter)
        return codec::kBadParam;
    const QImage picture = Wrap(image.Pixels(), image.Width(), image.Height());
    // Only the top-left cx x cy part of the picture is drawn.
    painter->drawImage(QPoint(x, y), picture, QRect(0, 0, cx, cy));
    return codec::kOk;
}

CodecError DrawFitted(CIDImage &image, QPainter *painter, const QRect &rect, bool highQuality)
{
    if (image.IsEmpty() || !painter)
        return codec::kBadParam;
    if (rect.width() <= 0 || rect.height() <= 0)
        return codec::kOk;
    const int cachedWidth = image.CachedWidth();
    const int cachedHeight = image.CachedHeight();
    // The cached copy is reused when it fills one side of the rectangle exactly and fits within
    // the other, as a copy made for this rectangle would.
    const bool reusable = image.CachedPixels()
        && ((cachedWidth == rect.width() && cachedHeight <= rect.height())
            || (cachedHeight == rect.height() && cachedWidth <= rect.width()));
    if (!reusable) {
        image.ClearCached();
        const PictureSize size = CachedSize(image.Width(), image.Height(), rect);
        CIDImage scaled;
        if (const CodecError result =
                scaled.CopyResized(image, size.width, size.height, highQuality))
            return result;
        // The scaled pixels pass to the image's cache, and scaled gives them up.
        image.SetCached(scaled.ReleasePixels(), size.width, size.height);
    }
    // Leftover space is split evenly, with any odd pixel on the right or bottom.
    const int x = rect.left() + (rect.width() - image.CachedWidth()) / 2;
    const int y = rect.top() + (rect.height() - image.CachedHeight()) / 2;
    painter->drawImage(QPoint(x, y),
                       Wrap(image.CachedPixels(), image.CachedWidth(), image.CachedHeight()));
    return codec::kOk;
}

QPixmap CreateBitmap(const CIDImage &image)
{
    if (image.IsEmpty())
        return {};
    // fromImage reads the wrapped buffer while it is still alive.
    return QPixmap::fromImage(Wrap(image.Pixels(), image.Width(), image.Height()));
}

int LoadBitmap(CIDImage &image, const QPixmap &bitmap)
{
    return LoadBitmap(image, bitmap.toImage());
}

int LoadBitmap(CIDImage &image, const QImage &picture)
{
    image.Clear();
    if (picture.isNull())
        return 0;
    QImage rgb;
    if (picture.hasAlphaChannel()) {
        // Transparent parts land on white, as in every decoded picture.
        rgb = QImage(picture.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        QPainter painter(&rgb);
        painter.drawImage(0, 0, picture);
    } else {
        rgb = picture.convertToFormat(QImage::Format_RGB888);
    }
    if (rgb.isNull() || image.Allocate(rgb.width(), rgb.height()) != codec::kOk)
        return 0;
    // Qt pads scan lines, so rows are copied one by one, width * 3 bytes each.
    const std::size_t stride = static_cast<std::size_t>(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(image.Pixels() + stride * y, rgb.constScanLine(y), stride);
    image.SetFormat(ImageFormat::Bmp);
    return 1;
}

CodecError LoadBitmapResource(CIDImage &image, const QString &resourcePath)
{
    image.Clear();
    const QImage picture(resourcePath);
    if (picture.isNull())
        return 13;
    return LoadBitmap(image, picture) ? codec::kOk : codec::kOutOfMemory;
}

} // namespace vmk
