/*
 * Supplies decoded pictures page by page with the next page prepared behind: start reads a page's
 * stored pictures on the calling thread, estimates their decoded size and hands contiguous runs of
 * them to std::async workers, and take returns the wanted page while starting the one after it.
 * The prepared page waits in m_ahead between calls, so taking pages in increasing order reuses it;
 * asking for any other page waits for that work and discards it.
 */
#include "print/PictureQueue.h"

#include "images/Codec.h"
#include "print/PrintPicture.h"

#include <algorithm>

namespace vmk {
namespace {

struct ReadPicture
{
    StoredPicture stored;
    PictureRequest request;
};

// The bytes a decoded picture takes, from the JPEG's header at its reduction; a picture of
// another format counts as its stored size times ten.
std::uint64_t DecodedBytes(const ReadPicture &picture)
{
    const auto &stored = picture.stored.stored;
    // Four bytes or fewer count as nothing; the JPEG size is read from the bytes after the first
    // four.
    if (stored.size() <= 4)
        return 0;
    const std::span<const std::uint8_t> bytes = std::span(stored).subspan(4);
    int width = 0;
    int height = 0;
    if (codec::ReadJpegSize(bytes, width, height) != codec::kOk)
        return static_cast<std::uint64_t>(bytes.size()) * 10;
    const int reduction = PrintJpegReduction(width, height, picture.request.boxWidth,
                                             picture.request.boxHeight, picture.request.crop);
    // Three bytes per pixel at the reduced size, rounded up per axis: 4000 x 3000 at reduction 4
    // gives 3 x 1000 x 750 = 2,250,000.
    return 3ull * static_cast<std::uint64_t>((width + reduction - 1) / reduction)
        * static_cast<std::uint64_t>((height + reduction - 1) / reduction);
}

PagePictures Decode(std::vector<ReadPicture> pictures)
{
    PagePictures decoded;
    for (ReadPicture &picture : pictures) {
        // A request without a photo still yields an empty image, so the results stay one per
        // request and in order.
        auto image = std::make_unique<CIDImage>();
        if (picture.request.photo != nullptr)
            DecodePrintPicture(picture.stored, picture.request.boxWidth, picture.request.boxHeight,
                               picture.request.crop, *image);
        picture.stored = {};
        decoded.push_back(std::move(image));
    }
    return decoded;
}

} // namespace

PictureQueue::PictureQueue(BlockFile &file, int pages, Requests requests, int workers)
    : m_file(file)
    , m_pages(pages)
    , m_requests(std::move(requests))
    , m_workers(std::max(1, workers))
{ }

PictureQueue::~PictureQueue()
{
    // Workers finish before the queue goes; futures of std::async wait when destroyed.
    collect(m_ahead);
}

PictureQueue::Pending PictureQueue::start(int page, bool ahead)
{
    Pending pending;
    if (page < 0 || page >= m_pages)
        return pending;
    std::vector<ReadPicture> read;
    std::uint64_t bytes = 0;
    for (const PictureRequest &request : m_requests(page)) {
        ReadPicture picture;
        picture.request = request;
        if (request.photo != nullptr)
            picture.stored = ReadPrintPicture(m_file, *request.photo);
        bytes += DecodedBytes(picture);
        read.push_back(std::move(picture));
    }
    // Only a page read ahead is dropped over the budget; a page asked for now is always decoded,
    // whatever its size.
    if (ahead && bytes > kAheadBudget)
        return pending; // decoded when asked for
    pending.page = page;
    const std::size_t parts = std::min(read.size(), static_cast<std::size_t>(m_workers));
    // Runs of ceil(count / parts): 10 pictures on 4 workers give runs of 3, 3, 3 and 1, and the
    // runs stay in request order, which collect keeps.
    const std::size_t each = parts == 0 ? 0 : (read.size() + parts - 1) / parts;
    for (std::size_t first = 0; first < read.size(); first += each) {
        const auto begin = read.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end =
            read.begin() + static_cast<std::ptrdiff_t>(std::min(read.size(), first + each));
        std::vector<ReadPicture> part(std::make_move_iterator(begin), std::make_move_iterator(end));
        pending.parts.push_back(std::async(std::launch::async, Decode, std::move(part)));
    }
    return pending;
}

PagePictures PictureQueue::collect(Pending &pending)
{
    PagePictures pictures;
    for (auto &part : pending.parts) {
        // get waits for each worker in turn and rethrows what the worker threw.
        for (auto &picture : part.get())
            pictures.push_back(std::move(picture));
    }
    pending = {};
    return pictures;
}

PagePictures PictureQueue::take(int page)
{
    if (m_ahead.page != page) {
        collect(m_ahead); // asked out of turn: what was ahead is not needed
        m_ahead = start(page, false);
    }
    Pending now = std::move(m_ahead);
    // The next page is read and its decoding begun before this page's results are waited for, so
    // the two overlap.
    m_ahead = start(page + 1, true);
    return collect(now);
}

} // namespace vmk
