#pragma once

// Helpers for comparing the picture layer with independent tools (ImageMagick, netpbm, libvips,
// exiftool) and for making test pictures.

#include "TestFiles.h"
#include "images/CIDImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vmk::test {

struct Rgb
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // packed RGB, top to bottom
};

// Runs a command through the shell with its output discarded; its exit status.
int Shell(const std::string &command);
// Runs a command and returns what it writes to standard output.
std::string ShellOutput(const std::string &command);
std::string Quote(const std::filesystem::path &path);

// Reads a binary PPM (P6, maxval 255).
Rgb ReadPpm(const std::filesystem::path &path);
void WritePpm(const std::filesystem::path &path, const Rgb &picture);
// ImageMagick's decode of a picture's first frame, composited onto white, 8 bits a channel.
Rgb PeerDecode(const std::filesystem::path &path, const std::filesystem::path &scratch);

Rgb ToRgb(const CIDImage &image);
void FromRgb(const Rgb &picture, CIDImage &image);
// The largest difference of one channel; -1 when the sizes differ.
int MaxDifference(const Rgb &a, const Rgb &b);
// Peak signal-to-noise ratio in dB (infinity when equal); 0 when the sizes differ.
double Psnr(const Rgb &a, const Rgb &b);

// A smooth colourful picture with some fine detail, the same for the same size.
Rgb TestPicture(int width, int height);
Rgb Flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

void WriteBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);

} // namespace vmk::test
