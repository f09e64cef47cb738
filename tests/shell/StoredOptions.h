#pragma once

// The options of a catalogue file as its bytes hold them, read without the program's own reader:
// the header chain from block 0 (4096-byte blocks, "VMK" + NUL, uint32 next block at 4, image
// bytes from 8 in a continuation block), then the option records of the image (uint16 at 10 the
// offset of the uint32 option count; records of kind 0 integer, 1 array of 24, 2 text).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vmk::test {

struct StoredOption
{
    int kind = -1;
    int integer = 0;
    std::array<std::int16_t, 24> array{};
    std::string text;
};

inline std::map<std::string, StoredOption> ReadStoredOptions(const std::filesystem::path &path)
{
    constexpr std::size_t kBlock = 4096;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto u16 = [](const std::uint8_t *p) {
        return p[0] | (p[1] << 8);
    };
    const auto u32 = [](const std::uint8_t *p) {
        return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (p[3] << 24);
    };
    if (file.size() < kBlock || std::memcmp(file.data(), "VMK", 4) != 0)
        throw std::runtime_error("no header block");
    std::size_t length = u16(file.data() + 12);
    if (length == 0)
        length = 8192;
    std::vector<std::uint8_t> image(file.begin(), file.begin() + std::min(length, kBlock));
    std::uint32_t next = u32(file.data() + 4);
    for (int guard = 0; next != 0 && image.size() < length && guard < 64; ++guard) {
        const std::size_t at = std::size_t{next} * kBlock;
        if (at + kBlock > file.size() || std::memcmp(file.data() + at, "VMK", 4) != 0)
            throw std::runtime_error("bad header chain");
        const std::size_t take = std::min(kBlock - 8, length - image.size());
        image.insert(image.end(), file.begin() + at + 8, file.begin() + at + 8 + take);
        next = u32(file.data() + at + 4);
    }
    std::map<std::string, StoredOption> options;
    std::size_t at = u16(image.data() + 10);
    const std::uint32_t count = u32(image.data() + at);
    at += 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        StoredOption option;
        option.kind = image.at(at);
        const std::size_t size = image.at(at + 1);
        const std::string name(reinterpret_cast<const char *>(image.data() + at + 2));
        const std::uint8_t *value = image.data() + at + 28;
        if (option.kind == 0)
            option.integer = static_cast<std::int16_t>(u16(value));
        else if (option.kind == 1)
            for (std::size_t k = 0; k < option.array.size(); ++k)
                option.array[k] = static_cast<std::int16_t>(u16(value + 2 * k));
        else
            option.text = reinterpret_cast<const char *>(value);
        options[name] = option;
        at += size;
    }
    return options;
}

} // namespace vmk::test
