#pragma once

// A file in memory for libsndfile's virtual I/O: what it reads from and writes to, so that
// decoding and encoding never go through a temporary file.

#include <cstdint>
#include <vector>

#include <sndfile.h>

namespace vmk {

struct SndfileMemory
{
    std::vector<std::uint8_t> bytes;
    sf_count_t position = 0;
};

// The callbacks over an SndfileMemory passed as libsndfile's user data.
SF_VIRTUAL_IO &SndfileMemoryIo();

} // namespace vmk
