// Scanning through SANE: the devices, and pictures scanned into a catalogue as new photos (one,
// or every page of a document feeder) or into a PNM file.

#include "ScanCommands.h"

#include "ToolSupport.h"
#include "acquire/CapturedPhoto.h"
#include "acquire/ScanSession.h"
#include "acquire/ScannedOriginal.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "renditions/StoragePolicy.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <optional>

namespace vmktool {
namespace {

// The single argument is optional: with --devices no catalogue is opened, and with --picture alone
// only the PNM file is written. Scan rejects a run that has neither FILE nor --picture.
constexpr Positional kScanPositionals[] = {
    {"FILE", "the catalogue file (.vmk) the scanned photos are added to", Arity::Optional}};
// ApplySettings reads --option with values(), so every use is kept, in the order given. The others
// are read with value().
constexpr Option kScanOptions[] = {
    {"--devices", "", "list the scanners SANE finds (name, maker, model, kind) and stop"},
    {"--device", "D", "the scanner's SANE name (\"test:0\"); the first one found by default"},
    {"--mode", "M", "the scan mode: \"Color\", \"Gray\", \"Lineart\", as the scanner names them"},
    {"--resolution", "R", "dots per inch"},
    {"--source", "S",
     "where the paper lies (\"Flatbed\"); a document feeder is scanned until it is empty"},
    {"--option", "NAME=VALUE",
     "any other option of the scanner, set after the mode and before the resolution, in the "
     "order given (\"depth=16\", \"test-picture=Color pattern\")",
     true},
    {"--name", "N", "the first photo's name (default: Scan-MMDDYY-001 and on)"},
    {"--picture", "OUT.pnm", "also write the first picture as a PNM file"}};

// Ctrl-C or a termination signal stops the scan at its next read, so the scanner is cancelled
// and closed instead of being left in the middle of a scan, and the photos added so far stay.
// The handler removes itself: a second signal ends the program at once (a scanner that hangs).
std::atomic<bool> g_interrupted{false};

// The handler only sets the flag. The loop in Scan reads it before each page, and
// InterruptProgress::cancelled reads it during a page.
extern "C" void OnInterrupt(int)
{
    g_interrupted.store(true);
}

// Installs the handler for SIGINT and SIGTERM for as long as the object lives, and puts the
// earlier actions back when it is destroyed, on every return path of Scan. Copying is deleted so
// that the restore happens exactly once.
class InterruptHandler
{
public:
    InterruptHandler()
    {
        // Clears a flag left over from an earlier use, so a new scan does not start out cancelled.
        g_interrupted.store(false);
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        // With SA_RESETHAND the default action comes back after the first delivery, so a second
        // signal ends the process. With SA_RESTART, system calls interrupted by the handler are
        // restarted.
        action.sa_flags = SA_RESETHAND | SA_RESTART; // a backend's read is not cut short
        // No other signal is blocked while the handler runs.
        sigemptyset(&action.sa_mask);
        // The previous actions are kept in the members for the destructor to restore.
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    // The restore also undoes the reset that SA_RESETHAND made after a first signal.
    ~InterruptHandler()
    {
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
    }
    InterruptHandler(const InterruptHandler &) = delete;
    InterruptHandler &operator=(const InterruptHandler &) = delete;

private:
    struct sigaction m_previousInt = {};
    struct sigaction m_previousTerm = {};
};

// Passed to ScanSession::scan. report discards every message, so the scan prints nothing, and
// cancelled returns the interrupt flag.
class InterruptProgress final : public vmk::Progress
{
public:
    void report(const std::string &) override { }
    bool cancelled() override { return g_interrupted.load(); }
};

// Writes a binary "P6" header with width, height and a maximum value of 255, for example "P6\n640
// 480\n255\n", followed by PixelBytes() raw bytes. The result is the stream state after close, so
// a file that cannot be opened or a short write gives false.
bool WritePnm(const vmk::CIDImage &picture, const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.Width() << ' ' << picture.Height() << "\n255\n";
    out.write(reinterpret_cast<const char *>(picture.Pixels()),
              static_cast<std::streamsize>(picture.PixelBytes()));
    out.close();
    return static_cast<bool>(out);
}

// Prints one tab-separated line per device: name, vendor, model, type. An empty list prints
// nothing and still exits with kExitOk.
int ListDevices(const Invocation &invocation, vmk::ScanSession &session)
{
    std::vector<vmk::ScanDeviceInfo> devices;
    std::string error;
    if (!session.listDevices(devices, error))
        return ReportFailure(invocation, "scan", error);
    for (const vmk::ScanDeviceInfo &device : devices)
        invocation.out << device.name << '\t' << device.vendor << '\t' << device.model << '\t'
                       << device.type << '\n';
    return kExitOk;
}

// The command line's settings, in the order the scanner needs them (the mode makes others active).
bool ApplySettings(const Invocation &invocation, vmk::ScanSession &session, std::string &what,
                   std::string &error)
{
    // All settings are gathered before any is applied, so a malformed --option fails before the
    // scanner is touched. The order is source, then mode, then each --option as given, then
    // resolution.
    std::vector<std::pair<std::string, std::string>> settings;
    if (const std::string *source = invocation.value("--source"))
        settings.emplace_back("source", *source);
    if (const std::string *mode = invocation.value("--mode"))
        settings.emplace_back("mode", *mode);
    for (const std::string &use : invocation.values("--option")) {
        const std::size_t equals = use.find('=');
        // The text is split at the first '=': "test-picture=Color pattern" gives "test-picture"
        // and "Color pattern", and "a=b=c" gives "a" and "b=c". "=5" (name empty) and "depth" (no
        // '=') are rejected; "depth=" passes an empty value.
        if (equals == std::string::npos || equals == 0) {
            what = "--option " + use;
            error = "not NAME=VALUE";
            return false;
        }
        settings.emplace_back(use.substr(0, equals), use.substr(equals + 1));
    }
    if (const std::string *resolution = invocation.value("--resolution"))
        settings.emplace_back("resolution", *resolution);
    // Stops at the first setting the session refuses, leaving the earlier ones set. what gets the
    // option's name so the failure names it; setOption fills error.
    for (const auto &[name, value] : settings) {
        if (!session.setOption(name, value, error)) {
            what = name;
            return false;
        }
    }
    return true;
}

} // namespace

std::span<const Positional> ScanPositionals()
{
    return kScanPositionals;
}

std::span<const Option> ScanOptions()
{
    return kScanOptions;
}

std::string_view ScanSummary()
{
    return "List the scanners, or scan pictures into the catalogue as new photos (a document "
           "feeder until it is empty) and, with --picture, into a PNM file; prints one line per "
           "photo added. SANE_CONFIG_DIR chooses SANE's configuration as usual.";
}

// Order matters: --devices returns before any catalogue is opened. The catalogue is opened for
// writing before the device, so a bad FILE fails without touching the scanner. Settings go on
// before the scan loop.
int Scan(const Invocation &invocation)
{
    vmk::ScanSession session(vmk::SaneLoader());
    if (invocation.has("--devices"))
        return ListDevices(invocation, session);
    const std::string *picturePath = invocation.value("--picture");
    if (invocation.args.empty() && picturePath == nullptr) {
        invocation.err << "vmktool scan: FILE is required unless --devices or --picture is given\n";
        return kExitUsage;
    }

    ToolCatalogue open(invocation.err);
    const bool toCatalogue = !invocation.args.empty();
    if (toCatalogue && !open.openCatalogue(invocation, invocation.args[0], Access::Write))
        return kExitFailed;

    std::string error;
    const std::string *device = invocation.value("--device");
    // Without --device an empty name is passed to openDevice.
    if (!session.openDevice(device != nullptr ? *device : std::string(), error))
        return ReportFailure(invocation, "scan", error);
    std::string what;
    if (!ApplySettings(invocation, session, what, error))
        return ReportFailure(invocation, what, error);
    session.showDialog();
    const std::string *source = invocation.value("--source");
    // Only a --source that IsFeederSource accepts makes the loop repeat; otherwise it runs once.
    const bool feeder = source != nullptr && vmk::IsFeederSource(*source);

    vmk::CapturedSeries series;
    // series carries naming state across pages. ProposeCaptured reads it and RememberCaptured
    // advances it, so each page gets its own proposed name.
    vmk::SeedScanNameToday(series);
    // Installed only now, after the device is open and set up, so an interrupt before this point
    // takes the default action.
    const InterruptHandler interrupts;
    InterruptProgress progress;
    for (int count = 0;; ++count) {
        vmk::CIDImage picture;
        // The original is encoded while the scan reads it.
        std::optional<vmk::ScannedOriginal> original;
        // A fresh ScannedOriginal, using the catalogue's storage policy, is made for each page and
        // only when writing to a catalogue; otherwise scan gets a null pointer.
        if (toCatalogue)
            original.emplace(vmk::ReadStoragePolicy(open.catalogue.options()));
        // Between the pages of a feeder an interrupt must not start the next page.
        const int status = g_interrupted.load()
            ? vmk::kScanCancelled
            : session.scan(picture, progress, error, original ? &*original : nullptr);
        // An empty feeder after at least one page is the normal end. For example, three pages give
        // counts 0 to 2, and count 3 breaks. No documents on the first page, or on a flatbed,
        // falls through to ReportFailure.
        if (status == vmk::kScanNoDocs && feeder && count > 0)
            break;
        // The session is closed back to kScanPreSession and the exit code is kExitInterrupted, not
        // a failure code.
        if (status == vmk::kScanCancelled) {
            session.closeDown(vmk::kScanPreSession);
            invocation.err << "vmktool: scan: interrupted; the scanner was stopped\n";
            return kExitInterrupted;
        }
        if (status != vmk::kScanGood)
            return ReportFailure(invocation, "scan", error);
        // Only the first page goes to the PNM file; later feeder pages go only to the catalogue.
        if (count == 0 && picturePath != nullptr && !WritePnm(picture, *picturePath))
            return ReportFailure(invocation, *picturePath, "the picture could not be written");
        if (toCatalogue) {
            vmk::CapturedDefaults photo = vmk::ProposeCaptured(open.catalogue, series);
            // --name replaces only the first photo's proposed name.
            if (const std::string *name = invocation.value("--name"); name != nullptr && count == 0)
                photo.name = *name;
            const int width = picture.Width();
            const int height = picture.Height();
            // original was emplaced above because toCatalogue holds, so it can be dereferenced. A
            // null result means the photo was not added, and error says why.
            if (vmk::AddCapturedPhoto(open.catalogue, picture, photo, open.prompt, error,
                                      &*original)
                == nullptr)
                return ReportFailure(invocation, photo.name, error);
            // The series advances only after a successful add.
            vmk::RememberCaptured(open.catalogue, series, photo);
            // One line per photo: "added", the name, and the size such as "1700 x 2200", separated
            // by tabs.
            invocation.out << "added\t" << photo.name << '\t' << width << " x " << height << '\n';
        }
        if (!feeder)
            break;
    }
    // The normal end also closes the session back to kScanPreSession.
    session.closeDown(vmk::kScanPreSession);
    return kExitOk;
}

} // namespace vmktool
