#pragma once

// Layout units (hundredths of an inch, y upward from the centre of the printable area) and
// device pixels (y downward from the printable area's top left corner), both ways, with integer
// multiply-then-divide in 64 bits. Drawing maps every point itself rather than turning the
// painter upside down, so text and pictures stay upright.

#include "print/LayoutObjects.h"

#include <cstdint>

namespace vmk {

struct DeviceRect
{
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    bool operator==(const DeviceRect &) const = default;
};

struct DevicePoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const DevicePoint &) const = default;
};

class UnitMapping
{
public:
    // The printable area in layout units and the device's dots per inch, drawn at the scale
    // scaleNum / scaleDen (a zoom on the screen; 1 on a printer).
    UnitMapping(std::int64_t printableWidth, std::int64_t printableHeight, int dpiX, int dpiY,
                std::int64_t scaleNum = 1, std::int64_t scaleDen = 1);

    DevicePoint toDevice(LayoutPoint p) const;
    LayoutPoint toLayout(DevicePoint p) const;
    // Normalised on the device: left <= right, top <= bottom with top the upper edge.
    DeviceRect toDevice(const LayoutRect &rect) const;
    // A length in layout units as device pixels, per axis.
    std::int64_t lengthX(std::int64_t units) const;
    std::int64_t lengthY(std::int64_t units) const;
    int dpiX() const { return m_dpiX; }
    int dpiY() const { return m_dpiY; }

private:
    std::int64_t m_width;
    std::int64_t m_height;
    int m_dpiX;
    int m_dpiY;
    std::int64_t m_num;
    std::int64_t m_den;
};

// A rectangle whose y counts upward from a picture's bottom row, as picture rows from the top:
// (left, height - max y, right, height - min y).
LayoutRect TopRowRect(const LayoutRect &bottomRowRect, std::int32_t pictureHeight);

} // namespace vmk
