#include "acquire/ScannedPicture.h"

#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/ScanBackend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace vmk {
namespace {

// A read asks for at most this much; the device may send less.
constexpr int kReadChunk = 1 << 20;
// More padding at a line's end than any device adds.
constexpr int kMaxLinePadding = 1 << 20;
// Pixels in a line: wider than any scanner.
constexpr int kMaxLineWidth = 1 << 20;
constexpr int kMaxFrames = 3;
// SANE's thread helper, which its test backend and others use for their reader, stops the reader
// thread asynchronously as soon as the last bytes of a frame are read; a thread stopped while it
// frees its memory on the way out keeps the allocator's lock, and the next allocation hangs the
// program. Once no more than a pipe's worth of the frame is left, the device is given this long
// to finish writing and end its reader before those last bytes are asked for.
constexpr std::size_t kFrameTail = 64 * 1024;
constexpr auto kReaderEndWait = std::chrono::milliseconds(5);

int Channels(ScanFrame frame)
{
    return frame == ScanFrame::Rgb ? 3 : 1;
}

bool SingleColour(ScanFrame frame)
{
    return frame == ScanFrame::Red || frame == ScanFrame::Green || frame == ScanFrame::Blue;
}

// The bytes of one line's pixels without padding; 0 with the reason when the frame cannot be read.
std::size_t CheckFrame(const ScanParameters &frame, std::string &error)
{
    if (frame.depth != 1 && frame.depth != 8 && frame.depth != 16) {
        error = "The scanner sends " + std::to_string(frame.depth)
            + " bits a sample, which this program does not read.";
        return 0;
    }
    if (frame.pixelsPerLine < 1 || frame.pixelsPerLine > kMaxLineWidth || frame.lines == 0
        || frame.lines < -1) {
        error = "The scanner announced a picture of " + std::to_string(frame.pixelsPerLine) + " x "
            + std::to_string(frame.lines) + " pixels.";
        return 0;
    }
    const std::size_t needed =
        (static_cast<std::size_t>(frame.pixelsPerLine) * Channels(frame.frame) * frame.depth + 7)
        / 8;
    if (frame.bytesPerLine < 0 || static_cast<std::size_t>(frame.bytesPerLine) < needed
        || static_cast<std::size_t>(frame.bytesPerLine) > needed + kMaxLinePadding) {
        error = "The scanner's lines of " + std::to_string(frame.bytesPerLine)
            + " bytes do not match its " + std::to_string(frame.pixelsPerLine) + " pixels.";
        return 0;
    }
    if (frame.lines > 0
        && static_cast<std::uint64_t>(frame.pixelsPerLine) * frame.lines > PixelLimit()) {
        error = "The scanned picture of " + std::to_string(frame.pixelsPerLine) + " x "
            + std::to_string(frame.lines) + " pixels is larger than this program takes.";
        return 0;
    }
    return needed;
}

// One sample of a line as 8 bits. A set bit is black in a grey frame and full on in a colour one.
std::uint8_t Sample(const ScanParameters &frame, const std::uint8_t *line, std::size_t index)
{
    if (frame.depth == 8)
        return line[index];
    if (frame.depth == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, line + 2 * index, 2); // the device's samples are in host order
        return static_cast<std::uint8_t>(value >> 8);
    }
    const bool set = (line[index / 8] >> (7 - index % 8)) & 1;
    return (set != (frame.frame == ScanFrame::Gray)) ? 255 : 0;
}

void ConvertLine(const ScanParameters &frame, const std::uint8_t *line, std::uint8_t *row)
{
    const std::size_t width = static_cast<std::size_t>(frame.pixelsPerLine);
    switch (frame.frame) {
    case ScanFrame::Gray:
        for (std::size_t x = 0; x < width; ++x)
            std::memset(row + 3 * x, Sample(frame, line, x), 3);
        break;
    case ScanFrame::Rgb:
        for (std::size_t i = 0; i < 3 * width; ++i)
            row[i] = Sample(frame, line, i);
        break;
    default: {
        const std::size_t channel = frame.frame == ScanFrame::Red ? 0
            : frame.frame == ScanFrame::Green                     ? 1
                                                                  : 2;
        for (std::size_t x = 0; x < width; ++x)
            row[3 * x + channel] = Sample(frame, line, x);
    }
    }
}

class PictureReader
{
public:
    PictureReader(ScanBackend &backend, Progress &progress, CIDImage &picture, std::string &error,
                  ScanRowSink *sink, unsigned density)
        : m_backend(backend)
        , m_progress(progress)
        , m_picture(picture)
        , m_error(error)
        , m_sink(sink)
        , m_density(density)
    { }

    int read()
    {
        m_picture.Clear();
        int frames = 0;
        unsigned channels = 0; // bits 0..2: red, green, blue written
        for (;;) {
            ScanParameters frame;
            int status = m_backend.getParameters(frame);
            if (status != kScanGood)
                return fail(status, stopped("The scanner did not describe its picture", status));
            if (CheckFrame(frame, m_error) == 0)
                return fail(kScanInvalid);
            if (frames > 0 && (!SingleColour(frame.frame) || frame.pixelsPerLine != m_width))
                return fail(kScanInvalid, "The scanner's frames do not belong to one picture.");
            if (frames == 0)
                begin(frame);
            status = readFrame(frame);
            if (status != kScanGood)
                return status;
            channels |= frame.frame == ScanFrame::Red ? 1u
                : frame.frame == ScanFrame::Green     ? 2u
                : frame.frame == ScanFrame::Blue      ? 4u
                                                      : 7u;
            if (++frames == kMaxFrames || frame.lastFrame)
                break;
            status = m_backend.start();
            if (status != kScanGood)
                return fail(status, stopped("The scanner did not start its next frame", status));
        }
        if (channels != 7u)
            return fail(kScanInvalid, "The scanner did not send all three colours.");
        if (m_unknownHeight) {
            if (m_picture.Allocate(m_width, m_rows) != codec::kOk)
                return fail(kScanNoMemory, "There is not enough memory for the scanned picture.");
            std::memcpy(m_picture.Pixels(), m_grown.data(), m_grown.size());
        }
        return kScanGood;
    }

private:
    void begin(const ScanParameters &frame)
    {
        m_width = frame.pixelsPerLine;
        m_unknownHeight = frame.lines < 0;
        m_rows = m_unknownHeight ? 0 : frame.lines;
    }

    // Where the next row of the picture goes; nullptr when the frame is already complete.
    std::uint8_t *rowAt(int row, bool firstFrame, int lines)
    {
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(m_width);
        if (!m_unknownHeight)
            return row < lines ? m_picture.Pixels() + row * rowBytes : nullptr;
        if (!firstFrame)
            return row < m_rows ? m_grown.data() + row * rowBytes : nullptr;
        if (static_cast<std::uint64_t>(row + 1) * m_width > PixelLimit())
            return nullptr;
        m_grown.resize((static_cast<std::size_t>(row) + 1) * rowBytes);
        m_rows = row + 1;
        return m_grown.data() + row * rowBytes;
    }

    int readFrame(const ScanParameters &frame)
    {
        const bool firstFrame = m_picture.IsEmpty() && m_grown.empty();
        if (firstFrame && !m_unknownHeight
            && m_picture.Allocate(m_width, frame.lines) != codec::kOk)
            return fail(kScanNoMemory, "There is not enough memory for the scanned picture.");
        // Only a picture complete in this one frame has final rows before its end.
        ScanRowSink *const sink =
            firstFrame && !m_unknownHeight && frame.lastFrame && !SingleColour(frame.frame)
            ? m_sink
            : nullptr;
        if (sink != nullptr) {
            sink->begin(m_width, frame.lines, m_density);
            m_told = sink;
        }
        int told = 0; // rows the sink has
        if (!m_unknownHeight && frame.lines != m_rows)
            return fail(kScanInvalid, "The scanner's frames do not belong to one picture.");
        const std::size_t lineBytes = static_cast<std::size_t>(frame.bytesPerLine);
        // Colour lines of 8 bits without padding are the picture's own rows.
        const bool direct = !m_unknownHeight && frame.frame == ScanFrame::Rgb && frame.depth == 8
            && lineBytes == 3 * static_cast<std::size_t>(m_width);
        const std::size_t total = direct ? lineBytes * frame.lines : 0;
        std::size_t done = 0; // direct: bytes of the picture
        std::vector<std::uint8_t> line(lineBytes);
        std::size_t filled = 0; // bytes of the current line
        int row = 0;
        int empty = 0;
        int shownPercent = -1;
        const std::size_t frameBytes =
            m_unknownHeight ? 0 : lineBytes * static_cast<std::size_t>(frame.lines);
        std::size_t received = 0;
        bool waitedForTail = m_unknownHeight;
        for (;;) {
            if (!waitedForTail && frameBytes - received <= kFrameTail) {
                waitedForTail = true;
                std::this_thread::sleep_for(kReaderEndWait);
            }
            if (m_progress.cancelled()) {
                m_backend.cancel();
                abandonRows();
                m_picture.Clear();
                return kScanCancelled;
            }
            std::uint8_t *target = nullptr;
            std::size_t room = 0;
            if (direct && done < total) {
                target = m_picture.Pixels() + done;
                room = total - done;
            } else {
                target = line.data() + filled;
                room = lineBytes - filled;
            }
            const int ask = static_cast<int>(std::min<std::size_t>(room, kReadChunk));
            int got = 0;
            const int status = m_backend.read(target, ask, got);
            if (status == kScanEof)
                break;
            if (status != kScanGood)
                return fail(status, stopped("The scanner stopped", status));
            if (got < 0 || got > ask)
                return fail(kScanIoError, "The scanner sent more than was asked for.");
            if (got == 0) {
                if (++empty > kScanEmptyReadLimit)
                    return fail(kScanIoError, "The scanner sends no picture data.");
                continue;
            }
            empty = 0;
            received += static_cast<std::size_t>(got);
            if (direct && done < total) {
                done += static_cast<std::size_t>(got);
                row = static_cast<int>(done / lineBytes);
            } else {
                filled += static_cast<std::size_t>(got);
                if (filled < lineBytes)
                    continue;
                filled = 0;
                std::uint8_t *rowPixels = direct ? nullptr : rowAt(row, firstFrame, frame.lines);
                if (rowPixels == nullptr) {
                    return fail(kScanIoError,
                                m_unknownHeight && firstFrame
                                    ? "The scanned picture is larger than this program takes."
                                    : "The scanner sent more lines than it announced.");
                }
                ConvertLine(frame, line.data(), rowPixels);
                ++row;
            }
            // Rows go to the sink in bands, as an encoder takes them.
            if (sink != nullptr && (row - told >= 16 || (row == frame.lines && row > told))) {
                sink->rows(m_picture.Pixels() + static_cast<std::size_t>(told) * 3 * m_width, told,
                           row);
                told = row;
            }
            const int percent = frame.lines > 0 ? static_cast<int>(100LL * row / frame.lines) : row;
            if (percent != shownPercent) {
                shownPercent = percent;
                m_progress.report(frame.lines > 0
                                      ? "Scanning... " + std::to_string(percent) + "%"
                                      : "Scanning... " + std::to_string(row) + " lines");
            }
        }
        const int expected = m_unknownHeight ? (firstFrame ? row : m_rows) : frame.lines;
        if (filled != 0 || row != expected || row == 0) {
            return fail(kScanIoError,
                        "The scanner ended the picture after " + std::to_string(row) + " of "
                            + std::to_string(expected) + " lines.");
        }
        return kScanGood;
    }

    // what + ": " + SANE's text of the status.
    std::string stopped(const std::string &what, int status)
    {
        return what + ": " + m_backend.statusText(status) + ".";
    }

    int fail(int status, const std::string &reason = {})
    {
        if (!reason.empty())
            m_error = reason;
        m_backend.cancel();
        abandonRows();
        m_picture.Clear();
        m_grown.clear();
        return status;
    }

    void abandonRows()
    {
        if (m_told != nullptr)
            m_told->abandon();
        m_told = nullptr;
    }

    ScanBackend &m_backend;
    Progress &m_progress;
    CIDImage &m_picture;
    std::string &m_error;
    ScanRowSink *m_sink;
    ScanRowSink *m_told = nullptr; // the sink that follows the picture's rows
    unsigned m_density;
    int m_width = 0;
    int m_rows = 0; // known height, or the lines of the first frame so far
    bool m_unknownHeight = false;
    std::vector<std::uint8_t> m_grown; // the rows of a picture whose height comes at its end
};

} // namespace

int ReadScannedPicture(ScanBackend &backend, Progress &progress, CIDImage &picture,
                       std::string &error, ScanRowSink *sink, unsigned density)
{
    error.clear();
    try {
        return PictureReader(backend, progress, picture, error, sink, density).read();
    } catch (const std::bad_alloc &) {
        // The rows of a picture of unknown height grow up to the pixel limit.
        backend.cancel();
        if (sink != nullptr)
            sink->abandon();
        picture.Clear();
        error = "There is not enough memory for the scanned picture.";
        return kScanNoMemory;
    }
}

} // namespace vmk
