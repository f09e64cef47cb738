// A layout stream is outside input (layouts travel in exchanged catalogues): any bytes read
// without a fault, and whatever is accepted is written and read back to the same objects, and
// written again to the same bytes.

#include "print/LayoutStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    vmk::LayoutDocument first;
    std::vector<std::string> messages;
    vmk::ReadLayoutStream(std::span(data, size), first, messages);
    const auto written = vmk::WriteLayoutStream(first);
    vmk::LayoutDocument second;
    messages.clear();
    vmk::ReadLayoutStream(written, second, messages);
    if (!messages.empty() || second.objects().size() != first.objects().size())
        std::abort();
    for (std::size_t i = 0; i < first.objects().size(); ++i)
        if (!vmk::SameStoredFields(*first.objects()[i], *second.objects()[i]))
            std::abort();
    if (vmk::WriteLayoutStream(second) != written)
        std::abort();
    return 0;
}
