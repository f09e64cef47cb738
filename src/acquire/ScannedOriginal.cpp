/*
 * Encodes a scanned picture to JPEG on a worker thread while the scan is still delivering its
 * rows, then hands over the finished file if it matches the picture as it is stored. begin starts
 * the encoder and encodeRows; each rows call publishes, under the mutex, the address of row 0 and
 * how many rows are final, then wakes the thread; take lets the thread finish, joins it and
 * completes the encoding. The mutex guards m_top, m_ready and m_stopping, while m_failed is read
 * by other calls only before the thread starts or after it is joined. Rows out of order, an
 * abandoned scan or an encoder error all make take return nothing.
 */
#include "acquire/ScannedOriginal.h"

#include "images/CIDImage.h"
#include "images/JpegRowEncoder.h"
#include "renditions/Renditions.h"
#include "renditions/StoragePolicy.h"

#include <new>

namespace vmk {

ScannedOriginal::ScannedOriginal(const StoragePolicy &policy)
    : m_wanted(policy.saveOriginal || policy.saveHighRes)
    , m_quality(policy.qualityOf(ImageRole::Original))
{ }

ScannedOriginal::~ScannedOriginal()
{
    stop(true);
}

void ScannedOriginal::begin(int width, int height, unsigned density)
{
    // The earlier thread must be joined before its encoder is reset and before m_thread is
    // assigned again, since assigning to a joinable std::thread calls std::terminate.
    stop(true);
    m_encoder.reset();
    m_width = width;
    m_height = height;
    m_density = density;
    m_top = nullptr;
    m_ready = 0;
    m_stopping = false;
    // Starts as failed, so that an unwanted original, or an encoder that cannot start, makes take
    // return nothing.
    m_failed = true;
    if (!m_wanted)
        return;
    const codec::EncodeInput header{nullptr, width, height, density, density, {}, m_quality};
    try {
        m_encoder = std::make_unique<codec::JpegRowEncoder>();
        m_failed = m_encoder->start(header) != codec::kOk;
        if (!m_failed)
            m_thread = std::thread(&ScannedOriginal::encodeRows, this);
    } catch (const std::bad_alloc &) {
        m_failed = true;
    } catch (const std::system_error &) { // no thread: the picture is encoded after the scan
        m_failed = true;
    }
}

void ScannedOriginal::rows(const std::uint8_t *pixels, int first, int end)
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        // A band must start exactly where the last one ended: after rows [0, 16) m_ready is 16,
        // and the next call must pass first 16.
        if (first != m_ready || end < first || end > m_height) {
            m_stopping = true; // rows out of order: this encoding is of no use
        } else {
            // pixels points at row first, so stepping back first rows gives row 0; with width 100
            // and first 16 that is 16 * 300 = 4800 bytes back.
            m_top =
                pixels - static_cast<std::size_t>(first) * 3 * static_cast<std::size_t>(m_width);
            m_ready = end;
        }
    }
    m_wake.notify_one();
}

void ScannedOriginal::abandon()
{
    stop(true);
}

void ScannedOriginal::stop(bool stopEarly)
{
    if (!m_thread.joinable())
        return;
    // Without stopEarly the thread runs on until every row is encoded or m_stopping was already
    // set.
    if (stopEarly) {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ScannedOriginal::encodeRows()
{
    const std::size_t stride = 3 * static_cast<std::size_t>(m_width);
    int encoded = 0;
    while (encoded < m_height) {
        const std::uint8_t *top = nullptr;
        int ready = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_ready > encoded; });
            if (m_stopping) {
                m_failed = true;
                return;
            }
            top = m_top;
            ready = m_ready;
        }
        // Written outside the lock: rows below ready are final and stay in place, so the scan may
        // keep adding rows meanwhile.
        if (m_encoder->write(top + encoded * stride, ready - encoded) != codec::kOk) {
            m_failed = true;
            return;
        }
        encoded = ready;
    }
}

std::optional<std::vector<std::uint8_t>> ScannedOriginal::take(const CIDImage &picture, int quality)
{
    // The thread ends by itself once every row is encoded; a scan that ended early stops it.
    {
        const std::lock_guard lock(m_mutex);
        // A scan that delivered fewer rows than its height would leave the thread waiting forever,
        // so it is stopped before being joined.
        if (m_ready != m_height)
            m_stopping = true;
    }
    stop(false);
    const std::unique_ptr<codec::JpegRowEncoder> encoder = std::move(m_encoder);
    // The encoding is only usable for the same picture at the quality and density it is stored
    // with, and for a picture without an APP1 segment.
    if (m_failed || !encoder || quality != m_quality || picture.IsEmpty()
        || picture.Width() != m_width || picture.Height() != m_height
        || picture.ResolutionX() != m_density || picture.ResolutionY() != m_density
        || !picture.App1().empty())
        return std::nullopt;
    std::vector<std::uint8_t> jpeg;
    if (encoder->finish(jpeg) != codec::kOk)
        return std::nullopt;
    return StoredFileOf(jpeg);
}

} // namespace vmk
