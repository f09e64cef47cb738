// Scanning through SANE's "test" backend, sealed by a configuration folder of the test's own:
// vmktool scan's pictures against scanimage's, pixel for pixel; devices, the feeder, a forced
// error, Cancel, an interrupt and a missing library.

#include "ImportFixture.h"
#include "SaneTestBackend.h"
#include "VmkToolRun.h"
#include "acquire/ScanSession.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace vmk {
namespace {

using test::RunVmkTool;
using test::ShellSucceeds;

// Runs scans through SANE's test backend in two ways: through vmktool scan via RunVmkTool, and
// through a ScanSession built in the test for session states and traces. scanimage's output for
// the same options is the reference picture. Both pictures are read into Pnm as 8-bit RGB by
// ReadPnm so they compare byte for byte. The Scan and Scanimage helpers turn one list of
// NAME=VALUE options into each program's arguments. SetUp runs before every test, closing the
// fixture's catalogue and switching to the test backend.
struct Pnm
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // 8 bits a sample, whatever the file held
};

// Any PNM scanimage writes (P4 line art, P5 grey, P6 colour; 8 or 16 bits) as 8-bit RGB.
// scanimage writes a device's padding pixels at the end of each line too; they are skipped.
Pnm ReadPnm(const std::filesystem::path &path, int paddingPixels = 0)
{
    const std::vector<std::uint8_t> bytes = test::ReadFileBytes(path);
    std::size_t at = 0;
    // token skips whitespace and # comments up to the line end and returns the next word. It also
    // consumes the one whitespace after a word, so after the last header word, at points at the
    // first raster byte.
    auto token = [&] {
        std::string text;
        while (at < bytes.size()) {
            const char c = static_cast<char>(bytes[at]);
            if (c == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
                if (!text.empty())
                    return text;
            } else {
                text += c;
                ++at;
            }
        }
        return text;
    };
    Pnm pnm;
    const std::string kind = token();
    pnm.width = std::stoi(token());
    pnm.height = std::stoi(token());
    // P4 headers carry no maximum, so none is read for them.
    const int maximum = kind == "P4" ? 1 : std::stoi(token());
    const std::size_t pixels = static_cast<std::size_t>(pnm.width) * pnm.height;
    // A maximum above 255 means two bytes per sample; only the first, high byte is taken, which
    // turns 16 bits into 8.
    const int sampleBytes = maximum > 255 ? 2 : 1;
    const int channels = kind == "P6" ? 3 : 1;
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t value[3] = {};
        for (int c = 0; c < channels; ++c) {
            if (kind == "P4") {
                // P4 packs eight pixels into a byte, first pixel in the top bit, and each row
                // starts on a new byte, so a width of 10 takes 2 bytes a row. A set bit is black.
                const std::size_t rowBytes = (static_cast<std::size_t>(pnm.width) + 7) / 8;
                const std::size_t x = i % pnm.width;
                const std::uint8_t byte = bytes.at(at + (i / pnm.width) * rowBytes + x / 8);
                value[c] = (byte >> (7 - x % 8)) & 1 ? 0 : 255;
            } else {
                // Each earlier row adds paddingPixels to the index: with width 100 and padding 5,
                // the first pixel of row 1 is read at 105. Padding is not skipped for P4.
                const std::size_t pixel = i + (i / pnm.width) * paddingPixels;
                value[c] = bytes.at(at + (pixel * channels + c) * sampleBytes); // big-endian: high
            }
        }
        // Grey and line-art values are repeated into all three channels.
        for (int c = 0; c < 3; ++c)
            pnm.rgb.push_back(channels == 3 ? value[c] : value[0]);
    }
    return pnm;
}

class SaneScanTest : public test::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        catalogue.close(); // the tool opens the file itself
        // The reference pictures need scanimage; without it every test stops here.
        ASSERT_TRUE(ShellSucceeds("command -v scanimage")) << "scanimage (sane-utils) is needed";
        test::UseSaneTestBackend();
    }

    // scanimage's picture for the same settings, each "--NAME=VALUE".
    Pnm Scanimage(const std::vector<std::string> &scanOptions, int paddingPixels)
    {
        // This picks device test:0 with PNM output, so ReadPnm can read it; stderr is discarded so
        // that only the picture goes to the file.
        std::string command = "scanimage -d test:0 --format=pnm";
        for (const std::string &setting : scanOptions)
            command += " " + test::Quote("--" + setting);
        const std::filesystem::path out = dir / "scanimage.pnm";
        command += " > " + test::Quote(out) + " 2>/dev/null";
        // std::system returns 0 only when the shell command succeeded.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadPnm(out, paddingPixels);
    }

    test::ToolResult Scan(const std::vector<std::string> &scanOptions,
                          std::vector<std::string> more = {})
    {
        // Each option becomes --option NAME=VALUE; more holds the catalogue, picture or naming
        // arguments.
        std::vector<std::string> args = {"scan", "--device", "test:0"};
        for (const std::string &setting : scanOptions)
            args.insert(args.end(), {"--option", setting});
        args.insert(args.end(), more.begin(), more.end());
        return RunVmkTool(args);
    }
};

TEST_F(SaneScanTest, DevicesAreThoseScanimageLists)
{
    const test::ToolResult result = RunVmkTool({"scan", "--devices"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The test backend offers two devices, listed as name, vendor, model and type separated by
    // tabs.
    EXPECT_EQ(result.out,
              "test:0\tNoname\tfrontend-tester\tvirtual device\n"
              "test:1\tNoname\tfrontend-tester\tvirtual device\n");
    // scanimage -L quotes the device name between a backtick and an apostrophe, hence the escaped
    // backtick.
    EXPECT_TRUE(ShellSucceeds("scanimage -L | grep -q \"device \\`test:1'\""));
}

TEST_F(SaneScanTest, PicturesEqualScanimagesPixelForPixel)
{
    // Modes, depths 1, 8 and 16, a three-pass colour order, a hand scanner, and read limits with
    // padding cover different ways the backend hands over data.
    const std::vector<std::string> kCases[] = {
        {"mode=Color", "depth=8", "test-picture=Color pattern", "resolution=50"},
        {"mode=Color", "depth=8", "test-picture=Grid", "resolution=75"},
        {"mode=Gray", "depth=16", "test-picture=Color pattern", "resolution=50"},
        {"mode=Gray", "depth=1", "test-picture=Grid", "resolution=50"},
        {"mode=Color", "depth=8", "three-pass=yes", "three-pass-order=GBR",
         "test-picture=Color pattern", "resolution=40"},
        {"mode=Color", "depth=16", "hand-scanner=yes", "test-picture=Color pattern",
         "resolution=30"},
        {"mode=Color", "depth=8", "read-limit=yes", "read-limit-size=77", "ppl-loss=5",
         "test-picture=Color pattern", "resolution=45"},
    };
    for (const auto &scanOptions : kCases) {
        std::string name;
        for (const std::string &setting : scanOptions)
            name += setting + " ";
        SCOPED_TRACE(name);
        const std::filesystem::path ours = dir / "ours.pnm";
        const test::ToolResult result = Scan(scanOptions, {"--picture", ours.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Pnm picture = ReadPnm(ours);
        // ppl-loss makes scanimage write padding at the end of each line, while the tool's file is
        // read with none. So only scanimage's file is read with 5 padding pixels a line.
        const bool padded =
            std::find(scanOptions.begin(), scanOptions.end(), "ppl-loss=5") != scanOptions.end();
        const Pnm expected = Scanimage(scanOptions, padded ? 5 : 0);
        EXPECT_GT(picture.width, 0);
        EXPECT_EQ(picture.width, expected.width);
        EXPECT_EQ(picture.height, expected.height);
        // The whole RGB buffers are compared, so a single differing pixel fails the case.
        EXPECT_TRUE(picture.rgb == expected.rgb);
    }
}

TEST_F(SaneScanTest, ScansBecomePhotosAndTheFeederRunsUntilEmpty)
{
    const test::ToolResult one = Scan({"resolution=50"}, {catalogueFile, "--name", "Desk"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // At 50 dpi the test backend's page is 157 x 196 pixels; the tool prints added, the name and
    // the size.
    EXPECT_EQ(one.out, "added\tDesk\t157 x 196\n");

    const test::ToolResult feeder =
        Scan({"resolution=20"}, {catalogueFile, "--source", "Automatic Document Feeder"});
    ASSERT_EQ(feeder.exitCode, 0) << feeder.err;
    std::istringstream lines(feeder.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(" x ")));
    ASSERT_EQ(names.size(), 10u) << feeder.out;
    EXPECT_TRUE(names.front().starts_with("added\tScan-")) << names.front();
    // Scan names end in a three-digit page number, 001 to 010; 62 is the width at 20 dpi.
    EXPECT_TRUE(names.front().ends_with("-001\t62")) << names.front();
    EXPECT_TRUE(names.back().ends_with("-010\t62")) << names.back();
    const test::ToolResult list = RunVmkTool({"list", catalogueFile});
    EXPECT_NE(list.out.find("Desk"), std::string::npos) << list.out;
    EXPECT_EQ(RunVmkTool({"verify", catalogueFile}).exitCode, 0);
}

TEST_F(SaneScanTest, AForcedErrorIsReportedAndTheSessionClosesDown)
{
    // A jammed read fails the tool with exit 1 and stores nothing.
    const test::ToolResult tool = Scan({"read-return-value=SANE_STATUS_JAMMED"}, {catalogueFile});
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_NE(tool.err.find("The scanner stopped: Document feeder jammed."), std::string::npos)
        << tool.err;
    EXPECT_EQ(RunVmkTool({"list", catalogueFile}).out, "");

    std::vector<std::string> trace;
    // The session reports each state change and each SANE call as a line to this callback.
    ScanSession session(SaneLoader(), [&](const std::string &line) { trace.push_back(line); });
    std::string error;
    ASSERT_TRUE(session.openDevice("test:0", error)) << error;
    ASSERT_TRUE(session.setOption("read-return-value", "SANE_STATUS_IO_ERROR", error)) << error;
    CIDImage picture;
    SilentProgress silent;
    EXPECT_EQ(session.scan(picture, silent, error), kScanIoError);
    EXPECT_EQ(error, "The scanner stopped: Error during device I/O.");
    // After a failed scan the session steps back to the dialog state and goes no further.
    EXPECT_EQ(session.state(), kScanDialogShown);
    session.closeDown(kScanPreSession);
    EXPECT_EQ(session.state(), kScanPreSession);
    // Going down to pre-session ends with the step from state 2 to state 1.
    EXPECT_EQ(trace.back(), "TWAIN: State 2:SOURCE_MANAGER_LOADED -> 1:PRE_SESSION");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "SANE: sane_open(test:0) => Success"),
              trace.end());
}

TEST_F(SaneScanTest, CancelEndsTheScanAndTheNextOneWorks)
{
    ScanSession session(SaneLoader());
    std::string error;
    ASSERT_TRUE(session.openDevice("", error)) << error; // the first device
    ASSERT_TRUE(session.setOption("mode", "Color", error)) << error;
    ASSERT_TRUE(session.setOption("resolution", "100", error)) << error;
    CIDImage picture;
    // This cancels at the third progress report, during the scan.
    test::CancelAfter cancel(3);
    EXPECT_EQ(session.scan(picture, cancel, error), kScanCancelled);
    // A cancelled scan leaves no partial picture.
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(session.state(), kScanDialogShown);
    SilentProgress silent;
    // The session stays usable: a second scan with the same options succeeds at 314 x 393 for 100
    // dpi, about twice the 157 x 196 of 50 dpi.
    ASSERT_EQ(session.scan(picture, silent, error), kScanGood) << error;
    EXPECT_EQ(picture.Width(), 314);
    EXPECT_EQ(picture.Height(), 393);
    EXPECT_EQ(picture.ResolutionX(), 100u); // the resolution becomes the density
}

TEST_F(SaneScanTest, AnInterruptStopsTheScannerAndKeepsTheCatalogueSound)
{
    // Slow reads keep the scan going for seconds; the interrupt comes as soon as the tool is
    // ready for it, as a user's Ctrl-C would.
    bool sent = false;
    // The loop reads this process's SIGINT handler, so it sees when the tool, running in this
    // process, takes the signal over; only then is the signal sent. After 20 seconds it gives up,
    // leaving sent false.
    std::thread user([&sent] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!sent && std::chrono::steady_clock::now() < deadline) {
            struct sigaction current = {};
            sigaction(SIGINT, nullptr, &current);
            if (current.sa_handler != SIG_DFL)
                sent = kill(getpid(), SIGINT) == 0;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const test::ToolResult interrupted =
        Scan({"mode=Color", "resolution=100", "read-delay=yes", "read-delay-duration=10000",
              "read-limit=yes", "read-limit-size=1024"},
             {catalogueFile});
    user.join();
    ASSERT_TRUE(sent) << "the tool never took the interrupt over";
    // 130 is 128 plus SIGINT's number 2, the usual exit status for an interrupted command.
    EXPECT_EQ(interrupted.exitCode, 130);
    EXPECT_EQ(interrupted.err, "vmktool: scan: interrupted; the scanner was stopped\n");
    // Nothing half-scanned is stored, and the file still verifies.
    EXPECT_EQ(RunVmkTool({"list", catalogueFile}).out, "");
    EXPECT_EQ(RunVmkTool({"verify", catalogueFile}).exitCode, 0);

    struct sigaction after = {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL); // the tool gives the signal back
    // A new scan after the interrupt works as usual.
    const test::ToolResult next = Scan({"resolution=50"}, {catalogueFile, "--name", "Next"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out, "added\tNext\t157 x 196\n");
}

TEST_F(SaneScanTest, TheTraceIsAppendedToItsFile)
{
    const std::filesystem::path log = dir / "data" / "Vellumark" / "CTwain.log";
    {
        // Opening the library and closing it at the end of this block writes the steps up and down
        // to the log.
        ScanSession session(SaneLoader(), AppendingTrace(log));
        std::string error;
        ASSERT_TRUE(session.openLibrary(error)) << error;
    }
    // A second trace on the same path appends after the lines already there rather than starting
    // afresh.
    AppendingTrace(log)("next run");
    EXPECT_EQ(test::ReadFileText(log),
              "TWAIN: State 1:PRE_SESSION -> 2:SOURCE_MANAGER_LOADED\n"
              "SANE: sane_init() => Success\n"
              "TWAIN: State 2:SOURCE_MANAGER_LOADED -> 3:SOURCE_MANAGER_OPEN\n"
              "SANE: sane_exit()\n"
              "TWAIN: State 3:SOURCE_MANAGER_OPEN -> 2:SOURCE_MANAGER_LOADED\n"
              "TWAIN: State 2:SOURCE_MANAGER_LOADED -> 1:PRE_SESSION\n"
              "next run\n");
}

TEST_F(SaneScanTest, WithoutTheLibraryNothingOpens)
{
    std::vector<std::string> trace;
    // The library name does not exist, so loading fails.
    ScanSession session(SaneLoader("libsane-not-installed.so.1"),
                        [&](const std::string &line) { trace.push_back(line); });
    std::string error;
    EXPECT_FALSE(session.openDevice("", error));
    EXPECT_NE(error.find("the scanner library libsane-not-installed.so.1 (SANE) could not be "
                         "loaded"),
              std::string::npos)
        << error;
    // The state never changes, and the only trace line is the load failure.
    EXPECT_EQ(session.state(), kScanPreSession);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_TRUE(trace[0].starts_with("SANE: load failed: ")) << trace[0];
}

} // namespace
} // namespace vmk
