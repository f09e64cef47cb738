// Any bytes as a style sheet's output, cut into pages in a scratch folder that is emptied after
// every input; no page may land outside it.

#include "publish/SplitPages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::filesystem::path root = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path()
            / ("vmk-split-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "pages");
        return path;
    }();
    const std::filesystem::path pages = root / "pages";
    std::string error;
    vmk::publish::SplitPageText(std::string_view(reinterpret_cast<const char *>(data), size), pages,
                                error);
    for (const auto &entry : std::filesystem::directory_iterator(root)) {
        if (entry.path() != pages)
            std::abort(); // a page escaped its folder
    }
    std::filesystem::remove_all(pages);
    std::filesystem::create_directory(pages);
    return 0;
}
