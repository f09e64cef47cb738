/*
 * Converts between layout units and device pixels: lengths scale by dpi x num / (100 x den),
 * points also move the origin from the area's centre to its top left and flip y, and the inverse
 * divides back, truncating.
 */
#include "print/LayoutUnits.h"

#include <algorithm>

namespace vmk {

// Dots per inch and scale terms are raised to at least 1, so the divisors in toLayout are never
// zero.
UnitMapping::UnitMapping(std::int64_t printableWidth, std::int64_t printableHeight, int dpiX,
                         int dpiY, std::int64_t scaleNum, std::int64_t scaleDen)
    : m_width(printableWidth)
    , m_height(printableHeight)
    , m_dpiX(std::max(dpiX, 1))
    , m_dpiY(std::max(dpiY, 1))
    , m_num(std::max<std::int64_t>(scaleNum, 1))
    , m_den(std::max<std::int64_t>(scaleDen, 1))
{ }

std::int64_t UnitMapping::lengthX(std::int64_t units) const
{
    // At 300 dpi and scale 1, 150 units give 150 x 300 / 100 = 450 pixels.
    return units * m_dpiX * m_num / (100 * m_den);
}

std::int64_t UnitMapping::lengthY(std::int64_t units) const
{
    return units * m_dpiY * m_num / (100 * m_den);
}

DevicePoint UnitMapping::toDevice(LayoutPoint p) const
{
    return {lengthX(p.x + m_width / 2), lengthY(m_height / 2 - p.y)};
}

LayoutPoint UnitMapping::toLayout(DevicePoint p) const
{
    return {ClampToInt32(p.x * 100 * m_den / (m_dpiX * m_num) - m_width / 2),
            ClampToInt32(m_height / 2 - p.y * 100 * m_den / (m_dpiY * m_num))};
}

DeviceRect UnitMapping::toDevice(const LayoutRect &rect) const
{
    const DevicePoint a = toDevice(LayoutPoint{rect.left, rect.top});
    const DevicePoint b = toDevice(LayoutPoint{rect.right, rect.bottom});
    // The y flip can swap which corner is upper, so the corners are reordered with min and max.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

LayoutRect TopRowRect(const LayoutRect &bottomRowRect, std::int32_t pictureHeight)
{
    const LayoutRect r = bottomRowRect.normalized();
    return {r.left, ClampToInt32(std::int64_t{pictureHeight} - r.bottom), r.right,
            ClampToInt32(std::int64_t{pictureHeight} - r.top)};
}

} // namespace vmk
