#pragma once

// The pictures of a print run, a page at a time: the stored pictures of the next page are read
// (on the caller's thread, the catalogue's) while the present page prints, and decoded on worker
// threads, so the printer waits for decoding only on the first page. A page whose pictures would
// take more memory than the budget is decoded when it is asked for instead.

#include "images/CIDImage.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace vmk {

class BlockFile;
class DirectoryInfo;

struct PictureRequest
{
    DirectoryInfo *photo = nullptr; // null: an empty box
    int boxWidth = 0;
    int boxHeight = 0;
    bool crop = false;
};

using PagePictures = std::vector<std::unique_ptr<CIDImage>>;

class PictureQueue
{
public:
    using Requests = std::function<std::vector<PictureRequest>(int page)>;

    // Decoded pictures of the next page held at most this many bytes ahead.
    static constexpr std::uint64_t kAheadBudget = 96ull << 20;

    PictureQueue(BlockFile &file, int pages, Requests requests, int workers);
    ~PictureQueue();
    PictureQueue(const PictureQueue &) = delete;
    PictureQueue &operator=(const PictureQueue &) = delete;

    // The pictures of page (0-based), one per request and in their order, empty where a picture
    // is missing or damaged; starts on the page after it.
    PagePictures take(int page);

private:
    struct Pending
    {
        int page = -1;
        std::vector<std::future<PagePictures>> parts;
    };
    Pending start(int page, bool ahead);
    static PagePictures collect(Pending &pending);

    BlockFile &m_file;
    int m_pages;
    Requests m_requests;
    int m_workers;
    Pending m_ahead;
};

} // namespace vmk
