#pragma once

// The scanner as one main window or one tool run uses it: the library loaded (state 2) and
// started (3), a device open (4), the scan dialog showing (5), a scan started (6) and its picture
// being read (7), and the close-down to any lower state. Every library call and every change of
// state goes to the trace when there is one.

#include "acquire/ScannedPicture.h"
#include "platform/ScanBackend.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class CIDImage;
class Progress;

enum ScanState : int {
    kScanPreSession = 1,
    kScanLibraryLoaded = 2,
    kScanLibraryOpen = 3,
    kScanDeviceOpen = 4,
    kScanDialogShown = 5,
    kScanStarted = 6,
    kScanReading = 7,
};

// "1:PRE_SESSION" ... "7:TRANSFERRING", the names the trace gives the states.
std::string_view ScanStateName(int state);

// What the user is told when the scanner fails; SANE's reason follows on the next line.
inline constexpr std::string_view kScanErrorText = "A TWAIN error occurred.";

class ScanSession
{
public:
    using Loader = std::function<std::unique_ptr<ScanBackend>(std::string &error)>;
    using Trace = std::function<void(const std::string &line)>;

    explicit ScanSession(Loader loader, Trace trace = {});
    ~ScanSession();
    ScanSession(const ScanSession &) = delete;
    ScanSession &operator=(const ScanSession &) = delete;

    int state() const { return m_state; }
    // The open device's name; empty before openDevice.
    const std::string &device() const { return m_device; }

    // Each returns false with the reason in error; the state stays where the failure left it,
    // for the caller's close-down.
    bool openLibrary(std::string &error);
    bool listDevices(std::vector<ScanDeviceInfo> &devices, std::string &error);
    // An empty name opens the first device the library lists.
    bool openDevice(const std::string &name, std::string &error);
    // The open device's options; none before openDevice.
    std::vector<ScanOptionInfo> options();
    bool setOption(const std::string &name, const std::string &value, std::string &error);
    void showDialog();

    // One picture: started, read (see ReadScannedPicture) and finished, back in state 5. The
    // picture's density is the scan's resolution. Returns kScanGood, kScanCancelled, kScanNoDocs
    // (an empty feeder) or the failing status with the reason in error. sink, when given,
    // follows the picture's rows while they are read (see ScanRowSink) if the resolution is known.
    int scan(CIDImage &picture, Progress &progress, std::string &error,
             ScanRowSink *sink = nullptr);
    // Stops the scan under way; may be called from any thread.
    void cancel();

    void closeDown(int state);

    // A line of the caller's own ("TWAIN: Begin Twain Acquire") for the trace.
    void note(const std::string &line);

private:
    void setState(int state);
    int traced(const std::string &call, int status);

    Loader m_loader;
    Trace m_trace;
    std::unique_ptr<ScanBackend> m_backend;
    std::string m_device;
    std::atomic<int> m_state{kScanPreSession};
};

// Whether a "source" value names a document feeder, which is scanned until it is empty.
bool IsFeederSource(std::string source);

// session.scan on a worker thread, so a device that keeps a read waiting holds up no window: the
// calling thread passes the scan's texts on to progress (and reports an empty text between them,
// so a window can handle its events) and a Cancel read from it on to the device.
int ScanOnWorker(ScanSession &session, Progress &progress, CIDImage &picture, std::string &error,
                 ScanRowSink *sink = nullptr);

// A trace that appends each line to file (made with its folder when missing), opening and closing
// it each time so that a crash loses nothing.
ScanSession::Trace AppendingTrace(std::filesystem::path file);

// The loader of the SANE library (kSaneLibrary unless another file is named).
ScanSession::Loader SaneLoader(std::string library = std::string(kSaneLibrary));

} // namespace vmk
