// What a scanner sends is outside input: the bytes script a device (up to four frames, each with
// its announced sizes, its data in chunks of a chosen length and how it ends), whose picture is
// read. Reading ends without a crash or hang; a picture read is as large as the first frame said.

#include "FakeScanBackend.h"
#include "acquire/ScannedPicture.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

class Bytes
{
public:
    Bytes(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    { }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::int16_t i16() { return static_cast<std::int16_t>(byte() | byte() << 8); }
    std::vector<std::uint8_t> take(std::size_t count)
    {
        count = std::min(count, m_size - m_at);
        std::vector<std::uint8_t> bytes(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return bytes;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    vmk::SetPixelLimit(1 << 20); // a picture of any size the device may announce stays small
    Bytes in(data, size);
    vmk::test::FakeScanBackend backend;
    const int frames = 1 + in.byte() % 4;
    constexpr int kDepths[] = {1, 8, 16, 4};
    for (int i = 0; i < frames; ++i) {
        vmk::test::FakeFrame frame;
        frame.parameters.frame = static_cast<vmk::ScanFrame>(in.byte() % 5);
        frame.parameters.lastFrame = (in.byte() & 1) != 0;
        frame.parameters.depth = kDepths[in.byte() % 4];
        frame.parameters.pixelsPerLine = in.i16();
        frame.parameters.lines = in.i16();
        frame.parameters.bytesPerLine = in.i16();
        frame.chunk = in.byte();
        frame.endStatus = in.byte() % 12;
        frame.overfill = in.byte() == 0xff;
        frame.data = in.take(static_cast<std::uint16_t>(in.i16()));
        backend.frames.push_back(std::move(frame));
    }
    vmk::CIDImage picture;
    vmk::SilentProgress progress;
    std::string error;
    backend.start();
    const int status = vmk::ReadScannedPicture(backend, progress, picture, error);
    if (status == vmk::kScanGood) {
        const vmk::ScanParameters &first = backend.frames.front().parameters;
        if (picture.Width() != first.pixelsPerLine
            || (first.lines > 0 && picture.Height() != first.lines))
            std::abort();
    } else if (!picture.IsEmpty() || error.empty()) {
        std::abort();
    }
    return 0;
}
