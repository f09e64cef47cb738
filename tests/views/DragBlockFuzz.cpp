// A dropped "VMKImageCopy" block is outside input (any program can offer the format): whatever
// it holds, reading it ends without a crash, and what it reads builds the same block again.

#include "views/DragBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto parsed = vmk::ParseDragBlock({data, size});
    if (!parsed || parsed->cataloguePath.empty())
        return 0;
    const auto again = vmk::BuildDragBlock(parsed->cataloguePath, parsed->names);
    if (again) {
        const auto reread = vmk::ParseDragBlock(*again);
        if (!reread || reread->cataloguePath != parsed->cataloguePath)
            std::abort();
    }
    return 0;
}
