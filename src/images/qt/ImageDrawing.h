#pragma once

// Drawing a CIDImage with Qt and moving pictures between it and Qt's bitmap forms.

#include "images/CIDImage.h"

#include <QImage>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace vmk {

// A copy of the pixels as a Qt image (null for an empty image).
QImage ToQImage(const CIDImage &image);

// Draws the pixels 1:1 at (x, y), clipped to cx x cy. 5 when the image is empty or there is no
// painter.
CodecError Draw(const CIDImage &image, QPainter *painter, int x, int y, int cx, int cy);

// Draws the image fitted into rect and centred in it, keeping the scaled copy for the next call
// of the same size. 5 when the image is empty or there is no painter; 0 and nothing drawn when
// the rectangle has no width or height. The rest of the rectangle is left to the caller.
CodecError DrawFitted(CIDImage &image, QPainter *painter, const QRect &rect, bool highQuality);

// The picture as a screen bitmap; null for an empty image.
QPixmap CreateBitmap(const CIDImage &image);

// Takes the picture of a Qt bitmap or image; the format becomes BMP. 1 on success, else 0.
int LoadBitmap(CIDImage &image, const QPixmap &bitmap);
int LoadBitmap(CIDImage &image, const QImage &picture);

// Loads a picture from the program's built-in resources (a ":/..." path) with LoadBitmap.
// 13 when there is no such resource or it holds no picture.
CodecError LoadBitmapResource(CIDImage &image, const QString &resourcePath);

} // namespace vmk
