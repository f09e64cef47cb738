// Stored report records are outside input: any font description and page defaults decode to
// usable values, and a report laid out with them ends with a bounded number of pages.

#include "print/PrintRecords.h"
#include "print/ReportLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class LineMeasurer final : public vmk::TextMeasurer
{
public:
    int wrappedHeight(std::string_view text, int width) override
    {
        // A line of 30 units a 200 units of width, as text wrapping would give.
        const int lines = static_cast<int>(text.size()) * 20 / std::max(width, 1) + 1;
        return lines * 30;
    }
};

vmk::OptionArray Take(const std::uint8_t *&data, std::size_t &size)
{
    vmk::OptionArray array{};
    const std::size_t count = std::min(size, sizeof array);
    std::memcpy(array.data(), data, count);
    data += count;
    size -= count;
    return array;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    const vmk::FontDescription body =
        vmk::DecodeFontDescription(Take(data, size), vmk::DefaultFontDescription(80));
    const vmk::FontDescription title =
        vmk::DecodeFontDescription(Take(data, size), vmk::DefaultFontDescription(120));
    const vmk::PageDefaults page = vmk::DecodePageDefaults(Take(data, size));
    if (body.tenths <= 0 || body.tenths > vmk::kMaxFontTenths || body.face.empty()
        || page.topMils < 0 || page.leftMils < 0 || page.rightMils < 0 || page.bottomMils < 0)
        std::abort();

    vmk::ReportPage sheet{2550,           3300,           300, 300, page.topMils, page.leftMils,
                          page.rightMils, page.bottomMils};
    vmk::ReportShape shape;
    shape.twoColumns = (flags & 1) != 0;
    shape.photosRight = (flags & 2) != 0;
    shape.sizeIndex = (flags >> 2) % vmk::kReportPhotoSizes;
    shape.primaryTenths = title.tenths;
    shape.bodyTenths = body.tenths;
    std::vector<std::string> captions;
    for (int i = 0; i < 40; ++i)
        captions.push_back(std::string(static_cast<std::size_t>(i * (flags % 13 + 1) * 7), 'w'));
    LineMeasurer measurer;
    const vmk::ReportLayout layout = vmk::LayOutReport(sheet, shape, captions, measurer);
    // Every page takes at least one row.
    if (layout.pages.size() > captions.size())
        std::abort();
    return 0;
}
