// The mail programs' files are outside input: whatever they hold, the readers end without a
// crash. The first byte picks the reader; an Evolution input is split at its first NUL into the
// identity and the transport.

#include "mail/AccountDiscovery.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        (void)vmk::ReadThunderbirdPrefs(input);
        break;
    case 1:
        (void)vmk::DefaultThunderbirdProfile(input);
        (void)vmk::MailtoHandlerInMimeApps(input);
        break;
    default: {
        const std::size_t split = input.find('\0');
        const std::string_view identity = input.substr(0, split);
        const std::string_view transport =
            split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
        (void)vmk::EvolutionTransportUid(identity);
        (void)vmk::ReadEvolutionAccount(identity, transport);
        break;
    }
    }
    return 0;
}
