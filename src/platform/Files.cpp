#include "platform/Files.h"

#include <fstream>
#include <new>
#include <system_error>

namespace vmk {

ReadFileResult ReadWholeFile(const std::filesystem::path &path, std::uintmax_t maxBytes,
                             std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return ReadFileResult::CannotOpen;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return ReadFileResult::CannotOpen;
    if (size > maxBytes)
        return ReadFileResult::TooLarge;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ReadFileResult::CannotOpen;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc &) {
        return ReadFileResult::OutOfMemory;
    }
    file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(file.gcount()) != size) {
        bytes.clear();
        return ReadFileResult::ReadFailed;
    }
    return ReadFileResult::Ok;
}

std::string FileExtension(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace vmk
