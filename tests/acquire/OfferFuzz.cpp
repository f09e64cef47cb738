// What a paste or a drop offers is outside input (any program can put any bytes there): the input
// is offered as a uri-list, as the file manager's copied files and as a drag block at once, and
// reading it ends without a crash; every file it yields is an absolute path of a photo.

#include "acquire/OfferedData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

class Everything final : public vmk::OfferedData
{
public:
    Everything(const std::uint8_t *data, std::size_t size)
        : m_bytes(data, data + size)
    { }
    bool hasFormat(std::string_view format) const override { return format != "image/png"; }
    std::vector<std::uint8_t> data(std::string_view) const override { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const vmk::Offer offer = vmk::ReadOffer(Everything(data, size), "/nowhere/open.vmk", false);
    for (const auto &file : offer.files) {
        if (!file.is_absolute() || !vmk::IsPhotoFileName(file.string()))
            std::abort();
    }
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const auto &file : vmk::ReadGnomeCopiedFiles(text)) {
        if (!file.is_absolute())
            std::abort();
    }
    return 0;
}
