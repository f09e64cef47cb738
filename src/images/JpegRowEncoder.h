#pragma once

// A JPEG encoded a band of rows at a time, so the encoding can follow a picture that is still
// being made (a scan) instead of waiting for all of it. The bytes are those of the whole picture
// encoded at once with the same settings.

#include "images/Codec.h"
#include "images/CodecError.h"
#include "images/ImagesExport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vmk::codec {

class VMK_IMAGES_EXPORT JpegRowEncoder
{
public:
    JpegRowEncoder();
    ~JpegRowEncoder();
    JpegRowEncoder(const JpegRowEncoder &) = delete;
    JpegRowEncoder &operator=(const JpegRowEncoder &) = delete;

    // Begins a picture with header's size, density, APP1 segment and quality (its rgb is not
    // read). After any failure every further call fails.
    CodecError start(const EncodeInput &header);
    // The next count rows, packed 24-bit RGB; more rows than the picture has are refused.
    CodecError write(const std::uint8_t *rows, int count);
    int rowsWritten() const;
    // After the last row: the whole file, moved into out.
    CodecError finish(std::vector<std::uint8_t> &out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vmk::codec
