#pragma once

// One picture read from a started scan: every frame up to the last, whatever its kind (grey,
// colour, the three frames of a three-pass scanner; 1, 8 or 16 bits; lines padded at their end;
// a height known only at the end), put into a 24-bit picture. The device's sizes are checked
// before anything is allocated; a colour picture of 8 bits without padding is read straight into
// the picture.

#include <cstdint>
#include <string>

namespace vmk {

class CIDImage;
class Progress;
class ScanBackend;

// More consecutive empty reads than this end the scan: a device that sends nothing.
inline constexpr int kScanEmptyReadLimit = 1000;

// Told of a picture's rows while the scan reads them, so that work on them (the original's
// encoding) overlaps the scan. Only a picture sent as one frame of known height is told of; its
// rows come in order, each once, and stay where they are until the scan ends.
class ScanRowSink
{
public:
    virtual ~ScanRowSink() = default;
    // density is the scan's resolution in dots per inch (the picture gets it at the end).
    virtual void begin(int width, int height, unsigned density) = 0;
    // Rows [first, end) are final; pixels points at row first, rows packed 24-bit RGB.
    virtual void rows(const std::uint8_t *pixels, int first, int end) = 0;
    // The scan failed or was cancelled: the rows are about to be freed, and must no longer be
    // read when this returns.
    virtual void abandon() = 0;
};

// Reads the frames after backend.start() succeeded; starts the next frame itself. Returns
// kScanGood with the picture, kScanCancelled when progress asked to stop (the backend is told),
// or the failing status with the reason in error. picture is left empty on any failure. sink,
// when given, follows the rows of a picture of the given density.
int ReadScannedPicture(ScanBackend &backend, Progress &progress, CIDImage &picture,
                       std::string &error, ScanRowSink *sink = nullptr, unsigned density = 0);

} // namespace vmk
