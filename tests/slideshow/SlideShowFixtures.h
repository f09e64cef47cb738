#pragma once

// A catalogue of photos with plain-coloured full-screen pictures, made with vmktool.

#include "TempDir.h"
#include "VmkToolRun.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::test {

struct ColouredPhoto
{
    std::string name;
    std::uint8_t red, green, blue;
    int width = 160;
    int height = 120;
};

// Photos whose slot 3 holds a JPEG of one colour; a photo of width 0 gets bytes that are no
// picture.
inline std::string MakeColouredCatalogue(const TempDir &dir,
                                         const std::vector<ColouredPhoto> &photos)
{
    const std::string catalogue = (dir / "show.vmk").string();
    EXPECT_EQ(RunVmkTool({"new", catalogue}).exitCode, 0);
    for (const ColouredPhoto &photo : photos) {
        const std::string path = (dir / (photo.name + ".jpg")).string();
        CIDImage image;
        if (photo.width > 0) {
            EXPECT_EQ(image.Allocate(photo.width, photo.height), 0u);
            std::uint8_t *p = image.Pixels();
            for (int i = 0; i < photo.width * photo.height; ++i, p += 3) {
                p[0] = photo.red;
                p[1] = photo.green;
                p[2] = photo.blue;
            }
            EXPECT_EQ(image.SaveFile(path, ImageFormat::Jpeg, 95), 0u);
        } else {
            std::FILE *out = std::fopen(path.c_str(), "wb");
            std::fputs("not a picture", out);
            std::fclose(out);
        }
        EXPECT_EQ(RunVmkTool({"put", catalogue, photo.name, "3", path}).exitCode, 0);
    }
    return catalogue;
}

// Whether two colours differ by at most tolerance in each channel (JPEG is not exact).
inline bool Near(std::uint32_t pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                 int tolerance = 6)
{
    const auto close = [&](int shift, int want) {
        return std::abs(static_cast<int>((pixel >> shift) & 0xff) - want) <= tolerance;
    };
    return close(16, red) && close(8, green) && close(0, blue);
}

} // namespace vmk::test
