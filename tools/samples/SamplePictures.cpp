// Draws the pictures of the sample catalogue: a dozen small scenes made of gradients, circles,
// bands and stars, the same on every build, so the project ships no picture it did not make; and
// writes its two sound clips beside their pictures.

#include "SampleSounds.h"
#include "images/CIDImage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Every scene is drawn at 960 x 720, a 4:3 picture.
constexpr int kWidth = 960;
constexpr int kHeight = 720;

struct Colour
{
    double r, g, b;
};

// t is clamped to 0..1, so callers may pass factors that overshoot, such as (y - near) * 2.
Colour Mix(Colour a, Colour b, double t)
{
    t = std::fmin(1.0, std::fmax(0.0, t));
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A picture as a colour for every point (x and y from 0 to 1).
using Scene = std::function<Colour(double x, double y)>;

// A signed distance: negative inside the circle, positive outside. x is scaled by 960/720 = 4/3,
// so circles come out round on the wider picture.
double Circle(double x, double y, double cx, double cy, double radius)
{
    const double dx = (x - cx) * kWidth / kHeight;
    const double dy = y - cy;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

// A repeatable pseudo-random number from two integers.
double Hash(int a, int b)
{
    // Only the low 16 bits are kept and divided by 65535, giving a value from 0 to 1 that depends
    // only on a and b.
    std::uint32_t h =
        static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFFu) / 65535.0;
}

Colour Sunset(double x, double y)
{
    // y grows downward, so below 0.62 is the water. The shimmer factor 1 - |x - 0.5| * 2 is 1 at
    // the middle and 0 at both edges. The water is tested first, so it hides the lower part of the
    // sun.
    if (y > 0.62) {
        const double shimmer = 0.5 + 0.5 * std::sin(90 * y + 6 * std::sin(14 * x));
        return Mix({20, 40, 90}, {240, 140, 60}, shimmer * (1 - std::fabs(x - 0.5) * 2) * 0.7);
    }
    if (Circle(x, y, 0.5, 0.55, 0.12) < 0)
        return {255, 210, 90};
    // At the horizon (y = 0.62) t is 0, giving orange. At the top t is 1, giving purple.
    return Mix({250, 120, 50}, {60, 30, 110}, (0.62 - y) / 0.62);
}

Colour Mountains(double x, double y)
{
    // Two ridge lines, with the far one higher in the picture. Points below the near ridge are
    // grass, and the 0.04 just under the far ridge is snow.
    const double far = 0.45 - 0.15 * std::fabs(std::sin(3.1 * x + 0.4));
    const double near = 0.6 - 0.2 * std::fabs(std::sin(2.2 * x + 1.7));
    if (y > near)
        return Mix({60, 110, 50}, {30, 60, 25}, (y - near) * 2);
    if (y > far)
        return y < far + 0.04 ? Colour{245, 245, 250} : Colour{110, 110, 130};
    return Mix({140, 190, 240}, {220, 235, 250}, y / far);
}

Colour Garden(double x, double y)
{
    // A 12 x 9 grid of 80 x 80 pixel cells. Because Circle widens dx by 4/3, each flower is
    // narrower than tall within its square cell. Its colour is picked by Hash of the cell.
    const int cx = static_cast<int>(x * 12);
    const int cy = static_cast<int>(y * 9);
    const double local = Circle(x * 12 - cx, y * 9 - cy, 0.5, 0.5, 0.3);
    if (local < 0)
        return Hash(cx, cy) > 0.5 ? Colour{230, 60, 90} : Colour{250, 200, 40};
    return (cx + cy) % 2 ? Colour{70, 150, 60} : Colour{90, 170, 70};
}

Colour Target(double x, double y)
{
    const double d = Circle(x, y, 0.5, 0.5, 0);
    // The distance from the centre, cut into rings 1/18 wide, alternates white and red. With a
    // radius of 0 the distance is never negative.
    const int ring = static_cast<int>(d * 18);
    return ring % 2 ? Colour{250, 250, 245} : Colour{200, 30, 40};
}

Colour Rainbow(double x, double y)
{
    const double d = Circle(x, y, 0.5, 1.1, 0);
    static constexpr Colour kBands[] = {{230, 40, 40}, {240, 140, 30}, {240, 220, 40},
                                        {60, 180, 70}, {40, 110, 220}, {90, 50, 170},
                                        {150, 70, 200}};
    // The centre lies below the picture at y = 1.1, so only the top of the arcs shows. Each band
    // is 0.05 wide, starting at distance 0.55, and indices 0 to 6 pick the seven colours.
    const int band = static_cast<int>((d - 0.55) / 0.05);
    if (band >= 0 && band < 7)
        return kBands[band];
    return Mix({120, 170, 230}, {200, 220, 240}, y);
}

Colour NightSky(double x, double y)
{
    // Stars are decided per 3 x 3 pixel block. About one block in two hundred (Hash above 0.995)
    // is lit.
    const int sx = static_cast<int>(x * kWidth / 3);
    const int sy = static_cast<int>(y * kHeight / 3);
    if (Hash(sx, sy) > 0.995)
        return {255, 255, 230};
    // The crescent is the part inside one circle and outside a smaller one set slightly up and to
    // the left.
    if (Circle(x, y, 0.78, 0.22, 0.08) < 0 && Circle(x, y, 0.75, 0.2, 0.07) > 0)
        return {250, 245, 200};
    return Mix({10, 15, 50}, {40, 30, 80}, y);
}

Colour Harbour(double x, double y)
{
    for (int boat = 0; boat < 4; ++boat) {
        const double bx = 0.15 + boat * 0.22;
        // Hulls sit at x = 0.15, 0.37, 0.59 and 0.81. Their half-width shrinks from 0.07 as y goes
        // down, and they are tested before the water, so they are drawn over it.
        if (y > 0.6 && y < 0.66 && std::fabs(x - bx) < 0.07 - (y - 0.6))
            return boat % 2 ? Colour{200, 40, 40} : Colour{240, 240, 240};
        if (std::fabs(x - bx) < 0.004 && y > 0.4 && y < 0.6)
            return {80, 60, 40};
    }
    if (y > 0.64)
        return Mix({40, 100, 140}, {20, 50, 90}, (y - 0.64) * 3);
    return Mix({170, 210, 240}, {240, 240, 250}, y / 0.64);
}

Colour Meadow(double x, double y)
{
    if (y < 0.4)
        return Circle(x, y, 0.2, 0.15, 0.07) < 0 ? Colour{255, 230, 100}
                                                 : Mix({100, 160, 240}, {190, 220, 250}, y / 0.4);
    // Stripes come from a sine of x and y. Their darkening grows with depth below the horizon at
    // 0.4.
    const double grass = std::sin(200 * x + 20 * y) * 0.5 + 0.5;
    return Mix({110, 180, 60}, {60, 130, 40}, grass * (y - 0.4) * 1.6);
}

Colour Tiles(double x, double y)
{
    // A 16 x 12 grid of 60 x 60 pixel tiles, each shaded by its own Hash. Thin strips at the left
    // and top of each tile are grout.
    const int tx = static_cast<int>(x * 16);
    const int ty = static_cast<int>(y * 12);
    const double h = Hash(tx, ty + 100);
    const Colour base = Mix({30, 120, 160}, {230, 230, 220}, h);
    const bool grout = x * 16 - tx < 0.06 || y * 12 - ty < 0.08;
    return grout ? Colour{240, 235, 225} : base;
}

Colour Balloons(double x, double y)
{
    static constexpr Colour kColours[] = {
        {230, 50, 50}, {50, 120, 230}, {250, 200, 40}, {60, 180, 90}, {200, 80, 200}};
    for (int i = 0; i < 5; ++i) {
        const double cx = 0.18 + 0.16 * i;
        // Five balloons spaced 0.16 apart. Each height is offset by a Hash fixed by its index, and
        // a string hangs from below each one down to y = 0.9.
        const double cy = 0.3 + 0.12 * Hash(i, 7);
        if (Circle(x, y, cx, cy, 0.07) < 0)
            return kColours[i];
        if (std::fabs(x - cx) < 0.002 && y > cy + 0.09 && y < 0.9)
            return {90, 90, 90};
    }
    return Mix({150, 200, 250}, {230, 240, 250}, y);
}

Colour Desert(double x, double y)
{
    // Two sines make the dune line. Below it the sand darkens with depth.
    const double dune = 0.55 + 0.08 * std::sin(7 * x) + 0.04 * std::sin(17 * x + 1);
    if (y > dune)
        return Mix({230, 190, 120}, {190, 140, 80}, (y - dune) * 2.5);
    if (Circle(x, y, 0.8, 0.2, 0.06) < 0)
        return {255, 250, 220};
    return Mix({120, 180, 230}, {240, 220, 180}, y / dune);
}

Colour Lighthouse(double x, double y)
{
    if (y > 0.75)
        return Mix({60, 90, 120}, {30, 50, 80}, (y - 0.75) * 4);
    // The tower widens by 0.06 per unit of y below 0.25 and has 20 stripes per picture height. The
    // lamp band is just above it, and the sea below 0.75 is tested first.
    const double halfWidth = 0.03 + (y - 0.25) * 0.06;
    if (y > 0.25 && std::fabs(x - 0.5) < halfWidth)
        return static_cast<int>(y * 20) % 2 ? Colour{200, 30, 30} : Colour{245, 245, 245};
    if (y > 0.19 && y <= 0.25 && std::fabs(x - 0.5) < 0.035)
        return {255, 230, 120};
    return Mix({40, 50, 90}, {230, 150, 110}, y / 0.75);
}

bool Write(const std::filesystem::path &path, const Scene &scene, vmk::ImageFormat format)
{
    vmk::CIDImage image;
    if (image.Allocate(kWidth, kHeight) != vmk::codec::kOk)
        return false;
    std::uint8_t *p = image.Pixels();
    // Each pixel is sampled at its centre, for example column 0 at x = 0.5/960. Three bytes are
    // written per pixel in r, g, b order, with p advancing by 3 and no gap between rows. Each
    // channel is rounded and clamped to 0..255.
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column, p += 3) {
            const Colour c = scene((column + 0.5) / kWidth, (row + 0.5) / kHeight);
            p[0] = static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, c.r))));
            p[1] = static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, c.g))));
            p[2] = static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, c.b))));
        }
    }
    return image.SaveFile(path, format, 85) == vmk::codec::kOk;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vmk_sample_pictures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct Picture
    {
        const char *name;
        Scene scene;
        vmk::ImageFormat format;
    };
    using enum vmk::ImageFormat;
    // Each scene is written once in the format named beside it.
    const Picture kPictures[] = {
        {"Sunset.jpg", Sunset, Jpeg},   {"Mountains.jpg", Mountains, Jpeg},
        {"Garden.jpg", Garden, Jpeg},   {"Archery.png", Target, Png},
        {"Rainbow.jpg", Rainbow, Jpeg}, {"Night Sky.jpg", NightSky, Jpeg},
        {"Harbour.jpg", Harbour, Jpeg}, {"Meadow.jpg", Meadow, Jpeg},
        {"Tiles.tif", Tiles, Tiff},     {"Balloons.jpg", Balloons, Jpeg},
        {"Desert.jpg", Desert, Jpeg},   {"Lighthouse.jpg", Lighthouse, Jpeg},
    };
    for (const Picture &picture : kPictures) {
        // The first picture that cannot be written stops the run with status 1, and no sounds are
        // written then.
        if (!Write(folder / picture.name, picture.scene, picture.format)) {
            std::fprintf(stderr, "vmk_sample_pictures: cannot write %s\n", picture.name);
            return 1;
        }
    }
    return WriteSampleSounds(folder) ? 0 : 1;
}
