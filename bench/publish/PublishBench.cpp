// Web publishing with "Modern 4 Column" on 1,000 photos whose viewing renditions are 800 x 600
// JPEGs (VMK_BENCH_PHOTOS to change), phase by phase: the catalogue document, the style sheets
// (with page splitting) and the image files. Beside it the same work by other programs:
// xsltproc applying the same style sheets to the same $VMKTemplate.xml, and vipsthumbnail
// making the same two sizes from the same renditions. And how long a run takes to stop once
// Cancel is pressed in each phase.
//
//   build/release/bin/publish_bench

#include "BenchCatalogue.h"
#include "catalogue/PhotoValues.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "publish/WebRun.h"
#include "store/StoreFormat.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The template name locates both the XML file edited in the setup and the job built in RunOnce.
constexpr std::string_view kTemplate = "Modern 4 Column";

// Any clock duration becomes a count of seconds as a double, for the counters.
double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// An 800 x 600 picture of soft shapes, different for each seed, as a stored JPEG.
std::vector<std::uint8_t> StoredPicture(int seed)
{
    vmk::CIDImage image;
    image.Allocate(800, 600);
    // The pixels are filled as three bytes per pixel, row after row, which is what the p += 3 step
    // relies on.
    std::uint8_t *p = image.Pixels();
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x, p += 3) {
            // Adding the seed to u shifts every wave, so each seed gives a different picture of
            // the same size.
            const double u = x / 800.0 + seed;
            const double v = y / 600.0;
            p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(7 * u + 3 * v));
            p[1] = static_cast<std::uint8_t>(128 + 90 * std::cos(5 * v - 4 * u * v));
            p[2] = static_cast<std::uint8_t>(128 + 80 * std::sin(11 * (u + v) + x % 7));
        }
    }
    std::vector<std::uint8_t> jpeg;
    image.SaveMemory(jpeg, vmk::ImageFormat::Jpeg, 85);
    // Like the originals elsewhere, the stored form is a four-byte length followed by the JPEG
    // bytes.
    std::vector<std::uint8_t> stored(4);
    vmk::store::PutU32(stored.data(), static_cast<std::uint32_t>(jpeg.size()));
    stored.insert(stored.end(), jpeg.begin(), jpeg.end());
    return stored;
}

// The catalogue, the templates (the run's one in test mode, so its intermediate files stay for
// the other programs) and the renditions as files, made once.
struct Setup
{
    vmk::bench::BenchCatalogue catalogue{"publish-bench"};
    fs::path templates = catalogue.folder / "HTML Templates";
    fs::path renditions = catalogue.folder / "renditions";
    std::size_t count = 0;

    Setup()
    {
        const char *photos = std::getenv("VMK_BENCH_PHOTOS");
        count = photos != nullptr ? std::stoul(photos) : 1000;
        fs::create_directories(renditions);
        // The templates are copied into the catalogue folder so that the test-mode edit below
        // changes only the copy.
        fs::copy(VMK_TEMPLATES_DIR, templates);
        const fs::path xml = templates / (std::string(kTemplate) + ".xml");
        std::ifstream in(xml);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // TestMode="Yes" is put before the first quote-and-angle-bracket pair in the file, which
        // closes the attribute list of the first element that has one. If the pair is missing,
        // find returns npos and replace throws std::out_of_range.
        text.replace(text.find("\">"), 2, "\" TestMode=\"Yes\">");
        std::ofstream(xml, std::ios::trunc) << text;

        std::vector<std::vector<std::uint8_t>> pictures;
        // Sixteen distinct renditions are made, and photo i uses picture i % 16.
        for (int seed = 0; seed < 16; ++seed)
            pictures.push_back(StoredPicture(seed));
        vmk::BlockFile &file = catalogue.file;
        const char *events[] = {"Holiday", "Birthday", "Wedding", "Walk", "Harbour", "Garden"};
        for (std::size_t i = 0; i < count; ++i) {
            vmk::DirectoryInfo *photo = file.VMK_AddRecord("Photo " + std::to_string(i), false);
            const auto &picture = pictures[i % pictures.size()];
            std::vector<std::uint8_t> items;
            std::vector<std::uint8_t> pairs;
            std::string error;
            // The event cycles through the six names, so photo 8 gets "Birthday". The pair's
            // second field cycles through "Lee 0" to "Lee 39".
            const std::string event = events[i % 6];
            vmk::EncodeSingleList(std::vector<std::string>{event}, items, error);
            vmk::EncodePairList(
                std::vector<vmk::FieldPair>{{"Ann", "Lee " + std::to_string(i % 40)}}, pairs,
                error);
            // The date's year, month and day are 2000 + i % 20, 1 + i % 12 and 1 + i % 28. Photo
            // 25 gets 2005, month 2, day 26, and a day of 28 at most is valid in every month.
            if (photo == nullptr || !file.VMK_PutFile(3, picture, *photo, 1)
                || !file.SetAttribute("$1",
                                      vmk::EncodeDateTimeValue({2000 + int(i % 20), 1 + int(i % 12),
                                                                1 + int(i % 28), 3600}),
                                      *photo, false)
                || !file.SetAttribute("$2", pairs, *photo, false)
                || !file.SetAttribute("$3", items, *photo, true))
                std::abort();
            // Each rendition file is named by the photo's serial and skips the four-byte length
            // prefix, so it is a bare JPEG that the other programs can read.
            std::ofstream(renditions / (std::to_string(photo->serial) + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char *>(picture.data() + 4),
                       static_cast<std::streamsize>(picture.size() - 4));
        }
        vmk::Catalogue &c = catalogue.catalogue;
        // OptionArray{} zeroes every entry, so only the entries set here are nonzero.
        vmk::OptionArray columns{};
        columns[0] = 1;
        columns[1] = 2;
        columns[2] = 3;
        vmk::OptionArray indexes{};
        indexes[0] = 2;
        indexes[1] = 3;
        c.SetArrayOption("HTMLOutputColumns", columns, vmk::HeaderWrite::Later);
        c.SetArrayOption("HTMLIndexColumns", indexes, vmk::HeaderWrite::Later);
        // Five rows per page makes the style sheets split the index into many pages for 1,000
        // photos.
        c.SetIntOption("HTML_RowsPerPage", 5, vmk::HeaderWrite::Now);
    }
};

Setup &TheSetup()
{
    static Setup setup;
    return setup;
}

// Times each phase by the lines the run reports; cancels once the given phase has run for
// cancelAfter.
class PhaseClock final : public vmk::Progress
{
public:
    // With the default empty phase, cancelled never returns true, so the run is only timed.
    explicit PhaseClock(std::string cancelPhase = {},
                        Clock::duration cancelAfter = std::chrono::milliseconds(100))
        : m_cancelPhase(std::move(cancelPhase))
        , m_cancelAfter(cancelAfter)
    { }
    void report(const std::string &text) override
    {
        // Every report that starts with "Generating image files" is folded into one phase named
        // images. Any other text is a phase of its own.
        const std::string phase = text.starts_with("Generating image files") ? "images" : text;
        // A start is recorded only when the phase changes, so the same text reported again keeps
        // the first time. A phase that comes back later gets a new start time.
        if (phase != m_phase) {
            m_phase = phase;
            starts[phase] = Clock::now();
        }
    }
    bool cancelled() override
    {
        // Cancel is answered only while the chosen phase is current and has run for at least
        // cancelAfter.
        if (m_cancelPhase.empty() || m_phase != m_cancelPhase)
            return false;
        const Clock::time_point now = Clock::now();
        if (now - starts[m_phase] < m_cancelAfter)
            return false;
        // The default time point marks that no cancel has been given yet. Only the first true
        // answer sets cancelledAt, so later polls do not move the point that latency is measured
        // from.
        if (cancelledAt == Clock::time_point())
            cancelledAt = now;
        return true;
    }
    // The benchmarks read this map with operator[], which inserts a default time point for a phase
    // that never reported.
    std::map<std::string, Clock::time_point> starts;
    Clock::time_point cancelledAt;

private:
    std::string m_phase;
    std::string m_cancelPhase;
    Clock::duration m_cancelAfter;
};

bool RunOnce(const fs::path &output, vmk::Progress &progress)
{
    Setup &setup = TheSetup();
    // The output folder is emptied and made again before each run, so no file from an earlier run
    // is left in it.
    fs::remove_all(output);
    fs::create_directories(output);
    vmk::Catalogue &c = setup.catalogue.catalogue;
    std::vector<vmk::DirectoryInfo *> photos;
    // Every photo in the file is published, in the file's order.
    for (const auto &photo : setup.catalogue.file.photos())
        photos.push_back(photo.get());
    vmk::publish::WebGenerationJob job =
        vmk::publish::JobFromOptions(c.options(), std::string(kTemplate), setup.templates, output);
    vmk::publish::CataloguePictures pictures(setup.catalogue.file, photos);
    vmk::ConsoleUserPrompt prompt(std::cerr, vmk::PromptAnswer::No);
    const vmk::publish::WebRunSetup run{c.columns(), pictures, c.options(), progress, prompt};
    return vmk::publish::Run(job, run);
}

// The time of a command line, or a negative one when it fails.
double TimeCommand(const std::string &command)
{
    // The measured time includes starting the shell. A nonzero exit status gives -1, which the
    // callers check for with seconds < 0.
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return Seconds(Clock::now() - start);
}

std::string Quote(const fs::path &path)
{
    return "'" + path.string() + "'";
}

void BM_PublishRun(benchmark::State &state)
{
    Setup &setup = TheSetup();
    const fs::path output = setup.catalogue.folder / "site";
    // A failed run stops the benchmark at once, so the counters are set only for a run that
    // finished.
    for (auto _ : state) {
        PhaseClock clock;
        if (!RunOnce(output, clock)) {
            state.SkipWithError("the run failed");
            return;
        }
        const Clock::time_point end = Clock::now();
        // Each phase lasts from its own start to the start of the next. The image phase and the
        // total run until the moment Run returned.
        state.counters["xml_s"] =
            Seconds(clock.starts["Processing Style Sheets"] - clock.starts["Creating Photo XML"]);
        state.counters["xslt_s"] =
            Seconds(clock.starts["Copying Files"] - clock.starts["Processing Style Sheets"]);
        state.counters["images_s"] = Seconds(end - clock.starts["images"]);
        state.counters["total_s"] = Seconds(end - clock.starts["Parsing XML Template"]);
    }
    state.counters["photos"] = static_cast<double>(setup.count);
}

// xsltproc with the same three style sheets on the run's $VMKTemplate.xml, and vipsthumbnail
// making the same two sizes (640 x 480 and 150 x 113) from the same renditions.
void BM_OtherPrograms(benchmark::State &state)
{
    Setup &setup = TheSetup();
    const fs::path site = setup.catalogue.folder / "site";
    // The run's document is reused from an earlier BM_PublishRun when it exists. Otherwise one
    // untimed run makes it, and the template's test mode keeps it in the site folder.
    if (!fs::exists(site / std::string(vmk::publish::kDocumentName))) {
        PhaseClock clock;
        RunOnce(site, clock);
    }
    const fs::path document = site / std::string(vmk::publish::kDocumentName);
    const fs::path out = setup.catalogue.folder / "others";
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        double xslt = 0;
        // Each style sheet is run as its own xsltproc process, and their times are added.
        for (const char *sheet :
             {"Modern Multicolumn Photos.xsl", "Modern Multicolumn Detail Pages.xsl",
              "Modern Multicolumn Index.xsl"}) {
            const double seconds =
                TimeCommand("xsltproc --nonet -o " + Quote(out / (std::string(sheet) + ".html"))
                            + " " + Quote(setup.templates / sheet) + " " + Quote(document));
            if (seconds < 0) {
                state.SkipWithError("xsltproc failed");
                return;
            }
            xslt += seconds;
        }
        double images = 0;
        // The single quotes around each output pattern keep the shell from treating [Q=80] and
        // [Q=75] as glob patterns.
        for (const char *size : {"--size 640x480 -o "
                                 "'"
                                 "full%s.jpg[Q=80]"
                                 "'",
                                 "--size 150x113 -o "
                                 "'"
                                 "thumb%s.jpg[Q=75]"
                                 "'"}) {
            // Each size is one vipsthumbnail process over every rendition, started from the others
            // folder.
            const double seconds =
                TimeCommand("cd " + Quote(out) + " && vipsthumbnail " + std::string(size) + " "
                            + Quote(setup.renditions) + "/*.jpg");
            if (seconds < 0) {
                state.SkipWithError("vipsthumbnail failed");
                return;
            }
            images += seconds;
        }
        state.counters["xslt_s"] = xslt;
        state.counters["images_s"] = images;
        state.counters["total_s"] = xslt + images;
    }
}

// Cancel pressed a while into a phase: the time until the run has returned.
void BM_CancelLatency(benchmark::State &state, std::string phase, int afterMs)
{
    Setup &setup = TheSetup();
    for (auto _ : state) {
        // The clock answers Cancel once the given phase has run for afterMs milliseconds.
        PhaseClock clock(phase, std::chrono::milliseconds(afterMs));
        // A run that returns true finished without stopping, so no latency can be measured.
        if (RunOnce(setup.catalogue.folder / "cancelled", clock)) {
            state.SkipWithError("the run ended before Cancel");
            return;
        }
        // The latency runs from the first true answer to cancelled until after Run has returned.
        state.counters["latency_ms"] = 1000 * Seconds(Clock::now() - clock.cancelledAt);
    }
}

} // namespace

BENCHMARK(BM_PublishRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OtherPrograms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Cancel comes 5 ms into the style sheet phase and 100 ms into the image phase. Each case is run
// once.
BENCHMARK_CAPTURE(BM_CancelLatency, style_sheets, std::string("Processing Style Sheets"), 5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CancelLatency, images, std::string("images"), 100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
