/*
 * Drives a scanner backend through the ScanState states. Each call moves up only as far as it
 * needs (load, init, open a device, show the dialog, start, read), and closeDown moves back down
 * one state at a time, undoing each in reverse order; the destructor closes down fully. Backend
 * calls go through traced, which writes their status text to the optional trace. ScanOnWorker runs
 * scan on another thread while the calling thread passes the progress texts and a cancel between
 * the two, and AppendingTrace and SaneLoader build the trace and loader closures.
 */
#include "acquire/ScanSession.h"

#include "acquire/ScannedPicture.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vmk {

std::string_view ScanStateName(int state)
{
    static constexpr std::string_view kNames[] = {
        "1:PRE_SESSION",    "2:SOURCE_MANAGER_LOADED", "3:SOURCE_MANAGER_OPEN", "4:SOURCE_OPEN",
        "5:SOURCE_ENABLED", "6:TRANSFER_READY",        "7:TRANSFERRING"};
    // Any state outside 1 to 7 gives "<bad state>".
    return state >= 1 && state <= 7 ? kNames[state - 1] : std::string_view("<bad state>");
}

ScanSession::ScanSession(Loader loader, Trace trace)
    : m_loader(std::move(loader))
    , m_trace(std::move(trace))
{ }

ScanSession::~ScanSession()
{
    // Unwinds from any state down to 1, so the destructor also releases the backend.
    closeDown(kScanPreSession);
}

void ScanSession::setState(int state)
{
    // Logs the old and the new state names before the change.
    if (m_trace)
        m_trace("TWAIN: State " + std::string(ScanStateName(m_state)) + " -> "
                + std::string(ScanStateName(state)));
    m_state = state;
}

void ScanSession::note(const std::string &line)
{
    if (m_trace)
        m_trace(line);
}

int ScanSession::traced(const std::string &call, int status)
{
    // The status passes through unchanged, so callers compare the result of traced directly.
    if (m_trace)
        m_trace("SANE: " + call + " => " + m_backend->statusText(status));
    return status;
}

bool ScanSession::openLibrary(std::string &error)
{
    // Each stage runs only when it has not been reached. After a failed init the loaded backend is
    // kept, and the next call retries only the init.
    if (m_state < kScanLibraryLoaded) {
        m_backend = m_loader(error);
        if (!m_backend) {
            if (m_trace)
                m_trace("SANE: load failed: " + error);
            return false;
        }
        setState(kScanLibraryLoaded);
    }
    if (m_state < kScanLibraryOpen) {
        const int status = traced("sane_init()", m_backend->init());
        if (status != kScanGood) {
            error = "The scanner library did not start: " + m_backend->statusText(status) + ".";
            return false;
        }
        setState(kScanLibraryOpen);
    }
    return true;
}

bool ScanSession::listDevices(std::vector<ScanDeviceInfo> &devices, std::string &error)
{
    devices.clear();
    if (!openLibrary(error))
        return false;
    const int status = traced("sane_get_devices()", m_backend->getDevices(devices));
    if (status != kScanGood) {
        error = "The scanners could not be listed: " + m_backend->statusText(status) + ".";
        return false;
    }
    return true;
}

bool ScanSession::openDevice(const std::string &name, std::string &error)
{
    // An open device is closed, back to state 3, before any other is opened, even when the name is
    // the same.
    if (m_state >= kScanDeviceOpen)
        closeDown(kScanLibraryOpen);
    std::string device = name;
    if (device.empty()) {
        std::vector<ScanDeviceInfo> devices;
        if (!listDevices(devices, error))
            return false;
        if (devices.empty()) {
            error = "No scanner was found.";
            return false;
        }
        device = devices.front().name;
    } else if (!openLibrary(error)) {
        return false;
    }
    const int status = traced("sane_open(" + device + ")", m_backend->open(device));
    if (status != kScanGood) {
        error = "The scanner " + device + " could not be opened: " + m_backend->statusText(status)
            + ".";
        return false;
    }
    m_device = device;
    setState(kScanDeviceOpen);
    return true;
}

std::vector<ScanOptionInfo> ScanSession::options()
{
    return m_state >= kScanDeviceOpen ? m_backend->options() : std::vector<ScanOptionInfo>();
}

bool ScanSession::setOption(const std::string &name, const std::string &value, std::string &error)
{
    // Options can be set only in states 4 and 5, never while a scan is started or reading.
    if (m_state < kScanDeviceOpen || m_state > kScanDialogShown) {
        error = "No scanner is open.";
        return false;
    }
    return traced("sane_control_option(" + name + ", " + value + ")",
                  m_backend->setOption(name, value, error))
        == kScanGood;
}

void ScanSession::showDialog()
{
    // Does nothing unless a device is open in state 4, so scan can be called from state 4 or state
    // 5.
    if (m_state == kScanDeviceOpen)
        setState(kScanDialogShown);
}

int ScanSession::scan(CIDImage &picture, Progress &progress, std::string &error, ScanRowSink *sink)
{
    picture.Clear();
    showDialog();
    if (m_state != kScanDialogShown) {
        error = "No scanner is open.";
        return kScanInvalid;
    }
    // The density comes from the option before the scan; some devices round it.
    double dpi = 0;
    // The last "resolution" option with a value wins. atof gives 0 for text that is not a number.
    for (const ScanOptionInfo &option : m_backend->options()) {
        if (option.name == "resolution" && !option.value.empty())
            dpi = std::atof(option.value.c_str());
    }
    // Values outside 1 to 99999 give 0, which leaves the density unset and passes no row sink. For
    // example, "299.6" rounds to 300.
    const unsigned density = dpi >= 1 && dpi < 100000 ? static_cast<unsigned>(std::lround(dpi)) : 0;
    int status = traced("sane_start()", m_backend->start());
    if (status != kScanGood) {
        // The backend is cancelled even after a failed start. kScanNoDocs gets its own feeder
        // message.
        m_backend->cancel();
        error = status == kScanNoDocs
            ? "The document feeder is empty."
            : "The scan did not start: " + m_backend->statusText(status) + ".";
        return status;
    }
    // Both states are set one after the other, so the trace shows 6 and 7 in order.
    setState(kScanStarted);
    setState(kScanReading);
    status = ReadScannedPicture(*m_backend, progress, picture, error, density != 0 ? sink : nullptr,
                                density);
    if (m_trace)
        m_trace("SANE: sane_read() ... => " + m_backend->statusText(status)
                + (error.empty() ? "" : " (" + error + ")"));
    // The cancel follows every read, good or not, and the state goes back to 5 so that the next
    // picture can be started.
    m_backend->cancel(); // the end of every picture
    setState(kScanDialogShown);
    if (status == kScanGood && density != 0)
        picture.SetResolution(density, density);
    return status;
}

void ScanSession::cancel()
{
    // m_state is atomic, so another thread can read it. The backend is cancelled only once a scan
    // has started.
    if (m_state >= kScanStarted && m_backend)
        m_backend->cancel();
}

void ScanSession::closeDown(int state)
{
    // Steps down one state per pass until the target is reached. States 7 and 6 both cancel and
    // drop to 5; the default case handles state 2, dropping the backend and returning to state 1.
    while (m_state > state) {
        switch (m_state) {
        case kScanReading:
        case kScanStarted:
            m_backend->cancel();
            setState(kScanDialogShown);
            break;
        case kScanDialogShown:
            setState(kScanDeviceOpen);
            break;
        case kScanDeviceOpen:
            m_backend->close();
            m_device.clear();
            if (m_trace)
                m_trace("SANE: sane_close()");
            setState(kScanLibraryOpen);
            break;
        case kScanLibraryOpen:
            m_backend->exit();
            if (m_trace)
                m_trace("SANE: sane_exit()");
            setState(kScanLibraryLoaded);
            break;
        default:
            m_backend.reset();
            setState(kScanPreSession);
            break;
        }
    }
}

bool IsFeederSource(std::string source)
{
    // The search runs on a lower-cased copy, so "ADF" and "Document Feeder" both match.
    std::transform(source.begin(), source.end(), source.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return source.find("feeder") != std::string::npos || source.find("adf") != std::string::npos;
}

namespace {

// What the worker reports and the calling thread passes on.
class RelayProgress final : public Progress
{
public:
    // Only the latest text is kept; a text reported before the previous one was taken overwrites
    // it.
    void report(const std::string &text) override
    {
        const std::lock_guard lock(m_mutex);
        m_text = text;
    }
    bool cancelled() override { return m_cancelled; }

    // Empties the text, so each text is passed on once, and an empty text when nothing new came.
    std::string take()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_text, std::string());
    }
    void cancel() { m_cancelled = true; }

private:
    std::mutex m_mutex;
    std::string m_text;
    std::atomic<bool> m_cancelled{false};
};

} // namespace

int ScanOnWorker(ScanSession &session, Progress &progress, CIDImage &picture, std::string &error,
                 ScanRowSink *sink)
{
    // The relay is the only Progress the worker sees, so the worker never touches the caller's
    // progress object.
    RelayProgress relay;
    std::atomic<bool> done{false};
    int status = kScanInvalid;
    // status, error and picture are written by the worker and read here only after join. done is
    // atomic so the loop sees it.
    std::thread worker([&] {
        status = session.scan(picture, relay, error, sink);
        done = true;
    });
    // The worker stops by itself before its next read; the device is cancelled from here only
    // when a read still waits for it after a while, since a backend cancelled from two threads
    // at once may never return.
    constexpr auto kStopOnItsOwn = std::chrono::seconds(3);
    std::optional<std::chrono::steady_clock::time_point> cancelledAt;
    bool deviceCancelled = false;
    // Every 20 ms the loop passes on the latest text and checks for a cancel. The relay is
    // cancelled only the first time one is seen.
    while (!done) {
        progress.report(relay.take());
        if (!cancelledAt && progress.cancelled()) {
            cancelledAt = std::chrono::steady_clock::now();
            relay.cancel();
        }
        // The device is cancelled at most once, and only after more than 3 seconds have passed
        // since the cancel was first seen.
        if (cancelledAt && !deviceCancelled
            && std::chrono::steady_clock::now() - *cancelledAt > kStopOnItsOwn) {
            deviceCancelled = true;
            session.cancel(); // ends a read that waits for the device
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.join();
    return status;
}

ScanSession::Trace AppendingTrace(std::filesystem::path file)
{
    return [file = std::move(file)](const std::string &line) {
        std::error_code error;
        // A failure to create the folder is kept in error and ignored. The stream is opened for
        // each line and closed at the end of the statement, so each line is written out before the
        // next.
        std::filesystem::create_directories(file.parent_path(), error);
        std::ofstream(file, std::ios::binary | std::ios::app) << line << '\n';
    };
}

ScanSession::Loader SaneLoader(std::string library)
{
    // The library name is captured by value, so the loader keeps its own copy of the name.
    return [library = std::move(library)](std::string &error) {
        return LoadSaneBackend(library, error);
    };
}

} // namespace vmk
