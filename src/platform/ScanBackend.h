#pragma once

// The scanner library as the program sees it: the devices, one open device's options, and a scan
// read frame by frame. SANE is the library behind it (LoadSaneBackend); it is loaded when a scan
// command first needs it, so the program runs without it. Tests feed the reader a backend of
// their own.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

// SANE's status numbers, which every call returns.
enum ScanStatus : int {
    kScanGood = 0,
    kScanUnsupported = 1,
    kScanCancelled = 2,
    kScanDeviceBusy = 3,
    kScanInvalid = 4,
    kScanEof = 5,
    kScanJammed = 6,
    kScanNoDocs = 7,
    kScanCoverOpen = 8,
    kScanIoError = 9,
    kScanNoMemory = 10,
    kScanAccessDenied = 11,
};

struct ScanDeviceInfo
{
    std::string name; // what open() takes: "test:0"
    std::string vendor;
    std::string model;
    std::string type;
};

enum class ScanFrame { Gray, Rgb, Red, Green, Blue };

// One frame as the device announces it after start().
struct ScanParameters
{
    ScanFrame frame = ScanFrame::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0; // -1 when the device does not know the height before the frame ends
    int depth = 0; // bits per sample: 1, 8 or 16
};

enum class ScanOptionType { Bool, Int, Fixed, String, Button };

struct ScanOptionInfo
{
    std::string name; // "mode", "resolution", "source"
    std::string title;
    ScanOptionType type = ScanOptionType::Int;
    bool active = false;
    bool settable = false;
    std::string value; // the current value as setOption takes it; empty for arrays and buttons
    std::vector<std::string> choices; // a list of strings or numbers the value must be one of
    bool hasRange = false;
    double minimum = 0;
    double maximum = 0;
    double step = 0; // 0: any value in the range
};

class ScanBackend
{
public:
    virtual ~ScanBackend() = default;

    // Each call returns a ScanStatus.
    virtual int init() = 0;
    virtual void exit() = 0;
    virtual int getDevices(std::vector<ScanDeviceInfo> &devices) = 0;
    // One device at a time; open() of another closes the first.
    virtual int open(const std::string &device) = 0;
    virtual void close() = 0;
    virtual std::vector<ScanOptionInfo> options() = 0;
    // value as text: "yes"/"no" for a flag, a number, or the string; error says why it was refused.
    virtual int setOption(const std::string &name, const std::string &value,
                          std::string &error) = 0;
    virtual int start() = 0;
    virtual int getParameters(ScanParameters &parameters) = 0;
    // Up to maxLength bytes of the frame; kScanEof at its end.
    virtual int read(std::uint8_t *data, int maxLength, int &length) = 0;
    // Ends the scan under way; may be called from another thread while read() waits.
    virtual void cancel() = 0;
    virtual std::string statusText(int status) = 0;
};

inline constexpr std::string_view kSaneLibrary = "libsane.so.1";

// The SANE library loaded at run time (dlopen). nullptr with the reason in error when it is not
// installed or lacks one of the functions.
std::unique_ptr<ScanBackend> LoadSaneBackend(const std::string &library, std::string &error);

} // namespace vmk
