// JPEG through libjpeg. Errors leave through longjmp from the error handler back into the call
// that set it up; warnings are never printed. Only plain C data lives in the frames between
// setjmp and a possible longjmp.

#include "images/Codec.h"
#include "images/JpegRowEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace vmk::codec {
namespace {

constexpr int kApp1 = JPEG_APP0 + 1;
constexpr std::uint8_t kStartOfScan = 0xDA;
// Progressive files may hold any number of scans; real ones have a dozen or so. The bound stops
// crafted files that would take minutes to decode.
constexpr int kMaxScans = 100;

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr common)
{
    auto *manager = reinterpret_cast<ErrorManager *>(common->err);
    common->err->format_message(common, manager->message);
    std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr common, int level)
{
    // Level -1 is a warning about damaged data. Data that ends early, at the end of the file or
    // at a marker inside a scan, is noted: in the headers it refuses the file, in the scans the
    // rest of the picture is grey (Describable bounds how much grey a short file can ask for).
    const int code = common->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        reinterpret_cast<ErrorManager *>(common->err)->truncated = true;
}

void InstallErrorManager(ErrorManager &manager)
{
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = OnError;
    manager.pub.emit_message = OnMessage;
    manager.truncated = false;
    manager.message[0] = '\0';
}

void OnProgress(j_common_ptr common)
{
    if (common->is_decompressor) {
        auto *decompress = reinterpret_cast<j_decompress_ptr>(common);
        if (decompress->input_scan_number > kMaxScans)
            ERREXIT(common, JERR_NOT_COMPILED);
    }
}

std::vector<std::uint8_t> WholeSegment(const jpeg_saved_marker_ptr marker)
{
    const unsigned length = marker->data_length + 2;
    std::vector<std::uint8_t> segment(marker->data_length + 4);
    segment[0] = 0xFF;
    segment[1] = 0xE1;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length & 0xFF);
    std::memcpy(segment.data() + 4, marker->data, marker->data_length);
    return segment;
}

bool IsExif(const jpeg_saved_marker_ptr marker)
{
    return marker->data_length >= 6 && std::memcmp(marker->data, "Exif\0\0", 6) == 0;
}

// The Exif segment when there is one (an XMP segment, also APP1, often follows it), else the
// last APP1 segment.
jpeg_saved_marker_ptr ChooseApp1(jpeg_decompress_struct &info)
{
    jpeg_saved_marker_ptr chosen = nullptr;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != kApp1 || marker->data_length != marker->original_length)
            continue;
        if (IsExif(marker))
            return marker;
        chosen = marker;
    }
    return chosen;
}

void ReadDensity(const jpeg_decompress_struct &info, Decoded &out)
{
    double perInch = 0;
    if (info.density_unit == 1)
        perInch = 1.0;
    else if (info.density_unit == 2)
        perInch = 2.54;
    const unsigned x = perInch > 0 ? DotsPerInch(info.X_density, perInch) : 96;
    const unsigned y = perInch > 0 ? DotsPerInch(info.Y_density, perInch) : 96;
    out.resolutionX = x == 96 || y == 96 ? 96 : x;
    out.resolutionY = x == 96 || y == 96 ? 96 : y;
}

// Adobe writes CMYK inverted (0 is full ink); without its marker the values are plain.
void CmykRowToRgb(const JSAMPLE *cmyk, std::uint8_t *rgb, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
        }
    }
}

// Every 8 x 8 block a JPEG codes costs it at least a few bits, so a picture far larger than its
// data could describe is damaged. Refusing it before decoding keeps a file of a few bytes that
// claims tens of megapixels from costing seconds of work (the limit leaves a wide margin for
// flat pictures and arithmetic coding).
constexpr std::uint64_t kMaxPixelsPerByte = 4096;

bool Describable(const jpeg_decompress_struct &info, std::size_t bytes)
{
    return std::uint64_t{info.image_width} * info.image_height
        <= std::uint64_t{bytes} * kMaxPixelsPerByte;
}

struct DecodeState
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    JSAMPLE *cmykRow = nullptr;
};

// Reads the headers up to the first scan and refuses what a decode refuses before its first row:
// a file cut inside its headers, a picture over the limit or larger than its bytes can describe.
// Sets the scale and the colours to decode to.
CodecError ReadHeaders(DecodeState &state, std::span<const std::uint8_t> data,
                       const DecodeOptions &options, Decoded &out, CodecError &failure)
{
    jpeg_decompress_struct &info = state.info;
    failure = kBadJpeg;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&info, kApp1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (state.errors.truncated) {
        out.reason = "the file ends inside its headers";
        return kBadJpeg;
    }
    MemoryHandle check = nullptr;
    failure = AllocatePixels(info.image_width, info.image_height, options.maxPixels, check);
    FreeBlock(check);
    if (failure != kOk)
        return failure;
    failure = kBadJpeg;
    if (!Describable(info, data.size())) {
        out.reason = "it claims " + std::to_string(info.image_width) + " x "
            + std::to_string(info.image_height) + " pixels, more than its "
            + std::to_string(data.size()) + " bytes can hold";
        return kBadJpeg;
    }
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(options.jpegScaleDenominator);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    return kOk;
}

// The saved markers live in memory that finishing the decode releases.
void ReadMarkers(jpeg_decompress_struct &info, Decoded &out)
{
    ReadDensity(info, out);
    if (jpeg_saved_marker_ptr app1 = ChooseApp1(info))
        out.app1 = WholeSegment(app1);
}

// Everything from here to the end of the decode may leave by longjmp; the caller owns the
// memory so that nothing is lost when it does.
CodecError DecodeInto(DecodeState &state, std::span<const std::uint8_t> data,
                      const DecodeOptions &options, Decoded &out, CodecError &failure)
{
    if (const CodecError refused = ReadHeaders(state, data, options, out, failure))
        return refused;
    jpeg_decompress_struct &info = state.info;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    jpeg_start_decompress(&info);
    // Every row is written below, also for a file cut short.
    failure = AllocatePixels(info.output_width, info.output_height, 0, out.pixels,
                             PixelFill::Overwritten);
    if (failure != kOk)
        return failure;
    failure = kBadJpeg;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    if (cmyk) {
        state.cmykRow = static_cast<JSAMPLE *>(std::malloc(std::size_t{info.output_width} * 4));
        if (!state.cmykRow)
            return kOutOfMemory;
    }
    std::uint8_t *pixels = BlockData(out.pixels);
    const std::size_t stride = std::size_t{info.output_width} * 3;
    while (info.output_scanline < info.output_height) {
        std::uint8_t *row = pixels + stride * info.output_scanline;
        JSAMPROW target = cmyk ? state.cmykRow : row;
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            return kBadJpeg;
        if (cmyk)
            CmykRowToRgb(state.cmykRow, row, info.output_width, info.saw_Adobe_marker);
    }
    ReadMarkers(info, out);
    // Every row is decoded: a file cut short (a card pulled too early) shows what it holds, as
    // other readers show it, and the grey below.
    jpeg_finish_decompress(&info);
    return kOk;
}

// A decode set up to its first row, which is as far as anything can refuse a file of one scan
// that runs to its end marker (damaged scan data only makes warnings).
CodecError DescribeInto(DecodeState &state, std::span<const std::uint8_t> data,
                        const DecodeOptions &options, Decoded &out, CodecError &failure)
{
    if (const CodecError refused = ReadHeaders(state, data, options, out, failure))
        return refused;
    jpeg_start_decompress(&state.info);
    out.width = static_cast<int>(state.info.output_width);
    out.height = static_cast<int>(state.info.output_height);
    ReadMarkers(state.info, out);
    jpeg_abort_decompress(&state.info);
    return kOk;
}

using DecodeSteps = CodecError (*)(DecodeState &, std::span<const std::uint8_t>,
                                   const DecodeOptions &, Decoded &, CodecError &);

CodecError RunDecode(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out,
                     DecodeSteps steps)
{
    const int denominator = options.jpegScaleDenominator;
    if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8)
        return kBadParam;
    if (data.empty())
        return kBadJpeg;
    DecodeState state;
    InstallErrorManager(state.errors);
    state.info.err = &state.errors.pub;
    CodecError failure = kBadJpeg;
    CodecError result;
    if (setjmp(state.errors.jump) == 0) {
        jpeg_create_decompress(&state.info);
        state.progress.progress_monitor = OnProgress;
        state.info.progress = &state.progress;
        try {
            result = steps(state, data, options, out, failure);
        } catch (const std::bad_alloc &) {
            result = kOutOfMemory;
        }
    } else {
        result = failure;
    }
    jpeg_destroy_decompress(&state.info);
    std::free(state.cmykRow);
    if (result != kOk) {
        FreeBlock(out.pixels);
        out.pixels = nullptr;
        out.width = out.height = 0;
        out.app1.clear();
        if (out.reason.empty() && state.errors.message[0] != '\0')
            out.reason = state.errors.message;
    }
    return result;
}

// True when the file is SOI, marker segments, one scan whose data holds no marker but restarts,
// and then EOI, read as libjpeg reads them (fill bytes before a marker, FF 00 for a data FF).
// Anything else, such as a second scan, a cut file or stray bytes, answers false.
bool IsOneScanToTheEnd(std::span<const std::uint8_t> data)
{
    const std::size_t size = data.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    std::size_t at = 2;
    for (;;) {
        if (at >= size || data[at] != 0xFF)
            return false;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (size - at < 3)
            return false;
        const std::uint8_t marker = data[at++];
        // Only segments with a length come before the scan in the files this is for.
        if (marker < 0xC0 || marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7))
            return false;
        const std::size_t length = std::size_t{data[at]} << 8 | data[at + 1];
        if (length < 2 || length > size - at)
            return false;
        at += length;
        if (marker == kStartOfScan)
            break;
    }
    for (;;) {
        const void *found = std::memchr(data.data() + at, 0xFF, size - at);
        if (!found)
            return false;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t *>(found) - data.data());
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return false;
        const std::uint8_t next = data[at++];
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            continue;
        return next == JPEG_EOI;
    }
}

} // namespace

CodecError DecodeJpeg(std::span<const std::uint8_t> data, const DecodeOptions &options,
                      Decoded &out)
{
    return RunDecode(data, options, out, DecodeInto);
}

CodecError DescribeJpeg(std::span<const std::uint8_t> data, std::uint64_t maxPixels, Decoded &out)
{
    DecodeOptions options;
    options.maxPixels = maxPixels;
    if (IsOneScanToTheEnd(data))
        return RunDecode(data, options, out, DescribeInto);
    // Other files can be refused by what follows their first scan. Decoded at 1/8 scale they
    // meet every marker a whole decode meets, for a fraction of its work.
    options.jpegScaleDenominator = 8;
    const CodecError result = RunDecode(data, options, out, DecodeInto);
    FreeBlock(out.pixels);
    out.pixels = nullptr;
    if (result == kOk && ReadJpegSize(data, out.width, out.height) != kOk)
        return kBadJpeg;
    return result;
}

bool IsExifSegment(std::span<const std::uint8_t> app1)
{
    return app1.size() >= 10 && std::memcmp(app1.data() + 4, "Exif\0\0", 6) == 0;
}

CodecError ReadJpegSize(std::span<const std::uint8_t> data, int &width, int &height)
{
    width = height = 0;
    if (data.empty())
        return kBadJpeg;
    DecodeState state;
    InstallErrorManager(state.errors);
    state.info.err = &state.errors.pub;
    CodecError result = kBadJpeg;
    if (setjmp(state.errors.jump) == 0) {
        jpeg_create_decompress(&state.info);
        jpeg_mem_src(&state.info, data.data(), static_cast<unsigned long>(data.size()));
        jpeg_read_header(&state.info, TRUE);
        if (!state.errors.truncated) {
            width = static_cast<int>(state.info.image_width);
            height = static_cast<int>(state.info.image_height);
            result = kOk;
        }
    }
    jpeg_destroy_decompress(&state.info);
    return result;
}

namespace {

// The compressed bytes go straight into a growable buffer.
struct Destination
{
    jpeg_destination_mgr pub;
    std::vector<std::uint8_t> *buffer;
    bool outOfMemory;
};

bool Grow(Destination &destination, std::size_t size)
{
    try {
        destination.buffer->resize(size);
        return true;
    } catch (const std::bad_alloc &) {
        destination.outOfMemory = true;
        return false;
    }
}

void InitDestination(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    if (!Grow(*destination, 1 << 16))
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    destination->pub.next_output_byte = destination->buffer->data();
    destination->pub.free_in_buffer = destination->buffer->size();
}

boolean EmptyOutput(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    const std::size_t used = destination->buffer->size();
    if (!Grow(*destination, used * 2))
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    destination->pub.next_output_byte = destination->buffer->data() + used;
    destination->pub.free_in_buffer = destination->buffer->size() - used;
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<Destination *>(info->dest);
    destination->buffer->resize(destination->buffer->size() - destination->pub.free_in_buffer);
}

} // namespace

struct JpegRowEncoder::State
{
    jpeg_compress_struct info;
    ErrorManager errors;
    Destination destination;
    std::vector<std::uint8_t> bytes;
    bool created = false;
    bool started = false;
    CodecError failure = kOk;

    // The result of a libjpeg error, which ends the encoding.
    CodecError failed()
    {
        failure = destination.outOfMemory ? kOutOfMemory : kFileWrite;
        return failure;
    }
};

JpegRowEncoder::JpegRowEncoder()
    : m_state(std::make_unique<State>())
{
    State &state = *m_state;
    InstallErrorManager(state.errors);
    state.info.err = &state.errors.pub;
    state.destination.pub.init_destination = InitDestination;
    state.destination.pub.empty_output_buffer = EmptyOutput;
    state.destination.pub.term_destination = TermDestination;
    state.destination.buffer = &state.bytes;
    state.destination.outOfMemory = false;
}

JpegRowEncoder::~JpegRowEncoder()
{
    if (m_state->created)
        jpeg_destroy_compress(&m_state->info);
}

CodecError JpegRowEncoder::start(const EncodeInput &header)
{
    State &state = *m_state;
    if (state.created || header.width < 1 || header.height < 1 || header.width > JPEG_MAX_DIMENSION
        || header.height > JPEG_MAX_DIMENSION)
        return state.failure = kFileWrite;
    if (setjmp(state.errors.jump) != 0)
        return state.failed();
    jpeg_create_compress(&state.info);
    state.created = true;
    jpeg_compress_struct &info = state.info;
    info.dest = &state.destination.pub;
    info.image_width = static_cast<JDIMENSION>(header.width);
    info.image_height = static_cast<JDIMENSION>(header.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info,
                     header.quality < 1         ? 1
                         : header.quality > 100 ? 100
                                                : header.quality,
                     TRUE);
    info.density_unit = 1;
    info.X_density = static_cast<UINT16>(header.resolutionX > 65535 ? 65535 : header.resolutionX);
    info.Y_density = static_cast<UINT16>(header.resolutionY > 65535 ? 65535 : header.resolutionY);
    jpeg_start_compress(&info, TRUE);
    if (header.app1.size() > 4 && header.app1.size() <= 0xFFFF + 2)
        jpeg_write_marker(&info, kApp1, header.app1.data() + 4,
                          static_cast<unsigned>(header.app1.size() - 4));
    state.started = true;
    return kOk;
}

CodecError JpegRowEncoder::write(const std::uint8_t *rows, int count)
{
    State &state = *m_state;
    if (state.failure != kOk)
        return state.failure;
    if (!state.started || rows == nullptr || count < 0
        || static_cast<JDIMENSION>(count) > state.info.image_height - state.info.next_scanline)
        return state.failure = kFileWrite;
    if (setjmp(state.errors.jump) != 0)
        return state.failed();
    const std::size_t stride = static_cast<std::size_t>(state.info.image_width) * 3;
    for (int row = 0; row < count; ++row) {
        JSAMPROW line = const_cast<JSAMPROW>(rows + stride * static_cast<std::size_t>(row));
        jpeg_write_scanlines(&state.info, &line, 1);
    }
    return kOk;
}

int JpegRowEncoder::rowsWritten() const
{
    return m_state->started ? static_cast<int>(m_state->info.next_scanline) : 0;
}

CodecError JpegRowEncoder::finish(std::vector<std::uint8_t> &out)
{
    State &state = *m_state;
    out.clear();
    if (state.failure != kOk)
        return state.failure;
    if (!state.started || state.info.next_scanline != state.info.image_height)
        return state.failure = kFileWrite;
    if (setjmp(state.errors.jump) != 0)
        return state.failed();
    jpeg_finish_compress(&state.info);
    state.started = false;
    out = std::move(state.bytes);
    return kOk;
}

CodecError EncodeJpeg(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    out.clear();
    if (!input.rgb)
        return kFileWrite;
    JpegRowEncoder encoder;
    CodecError result = encoder.start(input);
    if (result == kOk)
        result = encoder.write(input.rgb, input.height);
    if (result == kOk)
        result = encoder.finish(out);
    return result;
}

} // namespace vmk::codec
