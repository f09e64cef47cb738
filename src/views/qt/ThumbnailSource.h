#pragma once

// The thumbnails of the open catalogue's photos for painting. The stored bytes are read on the
// user-interface thread (the catalogue file is not shared between threads) and decoded on a
// background thread; the pictures land in a cache keyed by serial number and thumbnailReady()
// tells the views to repaint. Painting only looks pictures up; the views say which photos they
// want (those on screen first, then those just above and below) outside painting.

#include "views/BackgroundQueue.h"
#include "views/ThumbnailCache.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QImage>
#include <QObject>

namespace vmk {

class BlockFile;
class DirectoryInfo;

class ThumbnailSource : public QObject
{
    Q_OBJECT

public:
    // Reads the stored thumbnail of a photo (user-interface thread); empty when there is none.
    using Reader = std::function<std::vector<std::uint8_t>(DirectoryInfo &record)>;
    // Decodes stored bytes into a picture (background thread); a null picture when they hold
    // none.
    using Decoder = std::function<QImage(const std::vector<std::uint8_t> &bytes)>;

    static constexpr std::size_t kCapacity = 512;

    explicit ThumbnailSource(QObject *parent = nullptr);
    ~ThumbnailSource() override;

    // The catalogue the thumbnails come from (nullptr: none); empties the cache.
    void setFile(BlockFile *file);
    // Replaces the reading and decoding steps (tests count loads this way).
    void setLoader(Reader reader, Decoder decoder);

    // The picture of a photo: nullptr while it is not loaded; a null image when the photo has
    // no valid thumbnail. Changes nothing.
    const QImage *find(std::uint32_t serial) const { return m_cache.find(serial); }
    // The photos to have ready, most needed first; at most half the capacity is taken, so the
    // wanted photos never push each other out.
    void want(std::span<DirectoryInfo *const> records);
    void forget(std::uint32_t serial);
    void clear();
    // Waits for the decoding under way and delivers its results (tests).
    void settle();

    std::size_t cachedCount() const { return m_cache.size(); }

    static std::vector<std::uint8_t> ReadStoredThumbnail(BlockFile &file, DirectoryInfo &record);
    static QImage DecodeThumbnail(const std::vector<std::uint8_t> &bytes);

Q_SIGNALS:
    void thumbnailReady(quint32 serial);
    // A photo whose thumbnail could not be read or decoded came into view.
    void thumbnailInvalid();

private:
    void post(std::uint32_t serial, std::vector<std::uint8_t> bytes);
    void arrived(std::uint32_t serial, std::uint64_t ticket, QImage picture);

    BlockFile *m_file = nullptr;
    Reader m_reader;
    Decoder m_decoder;
    ThumbnailCache<QImage> m_cache{kCapacity};
    // Bytes read but not yet decoded, so a photo that stays wanted is not read again when the
    // queue is reordered.
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> m_queuedBytes;
    BackgroundQueue m_queue;
};

} // namespace vmk
