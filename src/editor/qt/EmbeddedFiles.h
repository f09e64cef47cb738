#pragma once

// Files built into the editor library as constant data: the help pages ("help/index.html") and
// the function menu's icons ("icons/icon-0.png").

#include <cstddef>
#include <span>
#include <string_view>

namespace vmk::editor {

struct EmbeddedFile
{
    std::string_view name;
    const unsigned char *data;
    std::size_t size;
};

std::span<const EmbeddedFile> EmbeddedFiles();

} // namespace vmk::editor
