/*
 * Runs outside programs through the shell and reads their results, converts between the picture
 * class and a plain packed-RGB struct, and measures how far two pictures differ. A typical
 * comparison makes a picture with TestPicture or Flat, loads it into a CIDImage with FromRgb, and
 * gets the peer's decode with PeerDecode, which shells out to ImageMagick and reads its PPM back
 * with ReadPpm. It then turns our result into packed RGB with ToRgb and scores the pair with
 * MaxDifference or Psnr. No state is kept between calls; files go only where the caller's paths
 * say.
 */
#include "PeerTools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace vmk::test {

int Shell(const std::string &command)
{
    // The braces group the whole command, so the redirection silences every part of a compound
    // command, not only its last part. A status of -1 means the shell could not be started.
    const int status = std::system(("{ " + command + " ; } >/dev/null 2>&1").c_str());
    return status == -1 ? -1 : WEXITSTATUS(status);
}

std::string ShellOutput(const std::string &command)
{
    std::string output;
    // Only standard error of the whole command is dropped. Callers that want error text redirect
    // it inside their own command, as in `2>&1` within parentheses. The command's exit status is
    // not returned, and a failed popen gives an empty string.
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

std::string Quote(const std::filesystem::path &path)
{
    std::string quoted = "'";
    for (char c : path.string()) {
        // A quote cannot appear inside single quotes, so it is written as close, escaped quote,
        // reopen: `a'b` becomes `'a'\''b'`.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

Rgb ReadPpm(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    Rgb picture;
    int maxValue = 0;
    file >> magic;
    // Comments may follow the magic number.
    const auto number = [&file]() {
        file >> std::ws;
        // Skips whole `#` comment lines between header fields, so "P6\n# made by x\n4 3\n255\n"
        // still reads 4, 3 and 255.
        while (file.peek() == '#') {
            file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            file >> std::ws;
        }
        int value = 0;
        file >> value;
        return value;
    };
    picture.width = number();
    picture.height = number();
    maxValue = number();
    // Consumes the single whitespace byte that separates maxval from the binary pixels.
    file.get();
    // A file that is missing or fails to open leaves magic empty, so it also yields an empty 0x0
    // picture.
    if (magic != "P6" || maxValue != 255 || picture.width < 1 || picture.height < 1)
        return {};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    file.read(reinterpret_cast<char *>(picture.pixels.data()),
              static_cast<std::streamsize>(picture.pixels.size()));
    // A file shorter than width*height*3 pixel bytes counts as unreadable rather than partly
    // filled.
    if (!file)
        return {};
    return picture;
}

void WritePpm(const std::filesystem::path &path, const Rgb &picture)
{
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    file.write(reinterpret_cast<const char *>(picture.pixels.data()),
               static_cast<std::streamsize>(picture.pixels.size()));
}

Rgb PeerDecode(const std::filesystem::path &path, const std::filesystem::path &scratch)
{
    const std::filesystem::path out = scratch / (path.filename().string() + ".peer.ppm");
    // `[0]` inside the quotes selects ImageMagick's first frame without the shell treating the
    // brackets as a glob. Removing alpha composites onto white, and the .ppm name of out picks the
    // PPM writer.
    const std::string command = "convert " + Quote(path.string() + "[0]")
        + " -background white -alpha remove -alpha off -colorspace sRGB"
          " -depth 8 "
        + Quote(out);
    if (Shell(command) != 0)
        return {};
    return ReadPpm(out);
}

Rgb ToRgb(const CIDImage &image)
{
    Rgb picture;
    if (image.IsEmpty())
        return picture;
    picture.width = image.Width();
    picture.height = image.Height();
    picture.pixels.assign(image.Pixels(), image.Pixels() + image.PixelBytes());
    return picture;
}

void FromRgb(const Rgb &picture, CIDImage &image)
{
    // Allocate must return zero; otherwise the copy below would have nowhere to go, so the test
    // stops with an exception.
    if (image.Allocate(picture.width, picture.height) != 0)
        throw std::runtime_error("cannot allocate the test picture");
    std::memcpy(image.Pixels(), picture.pixels.data(), picture.pixels.size());
}

int MaxDifference(const Rgb &a, const Rgb &b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return -1;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

double Psnr(const Rgb &a, const Rgb &b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        sum += d * d;
    }
    if (sum == 0)
        return std::numeric_limits<double>::infinity();
    // Mean squared error over every channel byte, against a peak of 255. Every byte off by 16
    // gives MSE 256, and 10*log10(65025/256) ≈ 24.05 dB.
    return 10 * std::log10(255.0 * 255.0 / (sum / double(a.pixels.size())));
}

Rgb TestPicture(int width, int height)
{
    Rgb picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            std::uint8_t *p = &picture.pixels[(std::size_t(y) * width + x) * 3];
            // Each channel is 127.5 plus at most ±127 in total, so the truncating cast stays
            // within 0..254 and never wraps. The fixed formulas give identical bytes for identical
            // sizes.
            p[0] = static_cast<std::uint8_t>(127.5 + 127 * std::sin(6.0 * u + 2.0 * v));
            p[1] = static_cast<std::uint8_t>(127.5 + 127 * std::cos(5.0 * v - 3.0 * u * v));
            // The x and y terms change by about a radian per pixel, which adds pixel-scale detail
            // on top of the smooth u, v gradients.
            p[2] = static_cast<std::uint8_t>(127.5 + 100 * std::sin(9.0 * (u + v))
                                             + 27 * std::sin(0.9 * x) * std::cos(0.7 * y));
        }
    }
    return picture;
}

Rgb Flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Rgb picture{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(), {r, g, b});
    return picture;
}

void WriteBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    // Truncation replaces any earlier contents, so a shorter write leaves no stale tail.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace vmk::test
