/*
 * Reads each wanted photo's stored thumbnail bytes on the calling thread, decodes them on a
 * background queue, and hands each picture back to this object's thread with a queued call. The
 * returned picture then goes into the cache, and the views are signalled to repaint. want() picks
 * which photos to load, post() keeps their bytes in m_queuedBytes and starts the decode, and
 * arrived() delivers the result. A photo that stays wanted across a reorder is decoded again from
 * the bytes it kept, not read again. setFile and setLoader empty everything, so pictures from
 * another source never mix with the new ones.
 */
#include "views/qt/ThumbnailSource.h"

#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMetaObject>

namespace vmk {
ThumbnailSource::ThumbnailSource(QObject *parent)
    : QObject(parent)
{ }

ThumbnailSource::~ThumbnailSource()
{
    // Decodes not yet started are dropped, then the one that is running is waited for, because
    // each task captures this.
    m_queue.takeBackPending();
    m_queue.waitIdle();
}

void ThumbnailSource::setFile(BlockFile *file)
{
    m_file = file;
    clear();
}

void ThumbnailSource::setLoader(Reader reader, Decoder decoder)
{
    m_reader = std::move(reader);
    m_decoder = std::move(decoder);
    clear();
}

std::vector<std::uint8_t> ThumbnailSource::ReadStoredThumbnail(BlockFile &file,
                                                               DirectoryInfo &record)
{
    return ReadRendition(file, record, ImageRole::Thumbnail);
}

QImage ThumbnailSource::DecodeThumbnail(const std::vector<std::uint8_t> &bytes)
{
    CIDImage image;
    if (!DecodeRendition(bytes, "jpg", image))
        return {};
    return ToQImage(image);
}

void ThumbnailSource::want(std::span<DirectoryInfo *const> records)
{
    // With neither a catalogue nor a reader there is nothing to read from, so the pending queue is
    // left as it is.
    if (m_file == nullptr && !m_reader)
        return;
    // Decodes not yet started go back; the ones still wanted are queued again in the new order.
    for (std::uint32_t serial : m_queue.takeBackPending())
        m_cache.abandon(serial);
    std::vector<std::uint32_t> serials;
    std::unordered_map<std::uint32_t, DirectoryInfo *> bySerial;
    // With the capacity of 512 at most 256 records are taken, most needed first; with 300 records,
    // the last 44 are not asked for.
    const std::size_t limit = std::min(records.size(), m_cache.capacity() / 2);
    serials.reserve(limit);
    for (std::size_t i = 0; i < limit; ++i) {
        serials.push_back(records[i]->serial);
        bySerial.emplace(records[i]->serial, records[i]);
    }
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> queued;
    // Bytes of photos not posted again in this call are dropped here. Those posted again take
    // their bytes from this copy instead of reading the catalogue.
    queued.swap(m_queuedBytes);
    for (std::uint32_t serial : m_cache.request(serials)) {
        std::vector<std::uint8_t> bytes;
        if (auto found = queued.find(serial); found != queued.end())
            bytes = std::move(found->second);
        else if (m_reader)
            bytes = m_reader(*bySerial.at(serial));
        else
            bytes = ReadStoredThumbnail(*m_file, *bySerial.at(serial));
        post(serial, std::move(bytes));
    }
}

void ThumbnailSource::post(std::uint32_t serial, std::vector<std::uint8_t> bytes)
{
    // Taken when the decode is posted and given back with its result; deliver decides by it
    // whether the picture is accepted.
    const std::uint64_t ticket = m_cache.ticket(serial);
    // A copy stays here until the result arrives, so a reorder in want() can post this photo again
    // without reading it.
    m_queuedBytes[serial] = bytes;
    // Without a decoder from setLoader, the stored bytes are decoded as a jpg rendition.
    Decoder decoder = m_decoder ? m_decoder : Decoder(&ThumbnailSource::DecodeThumbnail);
    m_queue.post(serial,
                 [this, serial, ticket, decoder = std::move(decoder), bytes = std::move(bytes)] {
                     QImage picture = decoder(bytes);
                     // The picture goes back to this object's thread, where the cache and the
                     // signals live.
                     QMetaObject::invokeMethod(
                         this,
                         [this, serial, ticket, picture = std::move(picture)]() mutable {
                             arrived(serial, ticket, std::move(picture));
                         },
                         Qt::QueuedConnection);
                 });
}

void ThumbnailSource::arrived(std::uint32_t serial, std::uint64_t ticket, QImage picture)
{
    m_queuedBytes.erase(serial);
    // Checked before the picture is moved into the cache.
    const bool invalid = picture.isNull();
    // A picture the cache refuses raises no signal.
    if (!m_cache.deliver(serial, ticket, std::move(picture)))
        return;
    if (invalid)
        Q_EMIT thumbnailInvalid();
    Q_EMIT thumbnailReady(serial);
}

void ThumbnailSource::forget(std::uint32_t serial)
{
    m_cache.forget(serial);
    m_queuedBytes.erase(serial);
}

void ThumbnailSource::clear()
{
    m_queue.takeBackPending();
    m_queuedBytes.clear();
    m_cache.clear();
}

void ThumbnailSource::settle()
{
    m_queue.waitIdle();
    // Delivers the queued arrived() calls of the decodes that have just finished.
    QCoreApplication::sendPostedEvents(this);
}

} // namespace vmk
