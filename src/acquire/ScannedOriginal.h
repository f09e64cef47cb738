#pragma once

// The original of a scanned photo, encoded as the catalogue keeps originals (JPEG at the
// policy's quality) on a thread of its own while the scan still reads the picture, so that
// encoding the largest file overlaps the scan instead of following it.

#include "acquire/ScannedPicture.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vmk {

class CIDImage;
struct StoragePolicy;

namespace codec {
class JpegRowEncoder;
}

class ScannedOriginal final : public ScanRowSink
{
public:
    // Encodes only when the policy keeps originals or high-resolution copies.
    explicit ScannedOriginal(const StoragePolicy &policy);
    ~ScannedOriginal() override;
    ScannedOriginal(const ScannedOriginal &) = delete;
    ScannedOriginal &operator=(const ScannedOriginal &) = delete;

    void begin(int width, int height, unsigned density) override;
    void rows(const std::uint8_t *pixels, int first, int end) override;
    void abandon() override;

    // The stored original (the 32-bit count, then the JPEG) of picture, once; nothing when the
    // encoding did not follow all of this picture with the settings it is stored with (another
    // quality, another density, an APP1 segment), and the caller encodes it itself.
    std::optional<std::vector<std::uint8_t>> take(const CIDImage &picture, int quality);

private:
    void encodeRows();
    // Stops the encoding thread; with stopEarly it leaves the rows it has not reached.
    void stop(bool stopEarly);

    bool m_wanted;
    int m_quality;
    int m_width = 0;
    int m_height = 0;
    unsigned m_density = 0;
    std::unique_ptr<codec::JpegRowEncoder> m_encoder;
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::uint8_t *m_top = nullptr; // row 0 of the picture
    int m_ready = 0; // rows the scan has finished
    bool m_stopping = false;
    bool m_failed = false; // read and written by the encoding thread while it runs
};

} // namespace vmk
