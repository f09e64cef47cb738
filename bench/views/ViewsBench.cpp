// Speed of the photo list on a catalogue of 100 000 photos: opening it and filling the list up
// to the first rows painted (offscreen), sorting again by a text and by a date column, a jump to
// the end of the thumbnail grid until its screen of thumbnails is painted, and the filters, Swap,
// Undo and Hide from the command to the rows painted, with the longest stall of the UI thread
// while they run.
//
// VMK_BENCH_PHOTOS sets the number of photos (a million for the large figures); then every photo
// gets a thumbnail. VMK_BENCH_VIEWS_CATALOGUE keeps the generated catalogue at that path and uses
// it again on the next run, since a million photos take minutes to make.

#include "SampleCatalogue.h"
#include "platform/CommandHost.h"
#include "views/PhotoFilter.h"
#include "views/qt/FilterCommands.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoList.h"
#include "views/qt/ThumbnailViewer.h"
#include "views/qt/ViewModes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
int PhotoCount()
{
    static const int count = [] {
        const char *given = std::getenv("VMK_BENCH_PHOTOS");
        return given != nullptr ? std::max(1000, std::atoi(given)) : 100'000;
    }();
    return count;
}

// The first screenfuls and the last, or every photo for a given count.
bool HasThumbnail(int i)
{
    return std::getenv("VMK_BENCH_PHOTOS") != nullptr || i < 300 || i >= PhotoCount() - 300;
}

QApplication &App()
{
    static int argc = 1;
    static char name[] = "views_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class Scratch
{
public:
    Scratch()
        : m_dir(fs::temp_directory_path() / ("vmk-views-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir);
    }
    ~Scratch() { fs::remove_all(m_dir); }
    fs::path operator/(const std::string &name) const { return m_dir / name; }

private:
    fs::path m_dir;
};

const std::string &LargeCatalogue()
{
    static Scratch scratch;
    static const std::string path = [] {
        const char *kept = std::getenv("VMK_BENCH_VIEWS_CATALOGUE");
        const std::string file_path = kept != nullptr ? kept : (scratch / "photos.vmk").string();
        if (kept != nullptr && fs::exists(file_path))
            return file_path;
        vmk::ScriptedUserPrompt prompt;
        vmk::MemorySettingsStore settings;
        vmk::BlockFile file(prompt);
        vmk::Catalogue catalogue(file, settings, vmk::SettingsMirror::Off);
        if (!catalogue.create(file_path))
            throw std::runtime_error(catalogue.lastError());
        vmk::RenditionStore store{file, vmk::ReadStoragePolicy(catalogue.options()), prompt};
        const int photos = PhotoCount();
        for (int i = 0; i < photos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%07d.JPG",
                          static_cast<int>((i * 7919LL) % photos));
            vmk::DirectoryInfo *record = file.VMK_AddRecord(name, false);
            if (record == nullptr)
                throw std::runtime_error(file.lastError());
            vmk::sample::DescribePhoto(file, *record, i);
            if (HasThumbnail(i)) {
                vmk::CIDImage image;
                image.Allocate(150, 100);
                std::uint8_t *pixels = image.Pixels();
                for (int p = 0; p < 150 * 100 * 3; ++p)
                    pixels[p] = static_cast<std::uint8_t>((p / 3 + i * 13) % 251);
                if (!vmk::StoreThumbnail(store, *record, image, false))
                    throw std::runtime_error(file.lastError());
            }
        }
        catalogue.close();
        return file_path;
    }();
    return path;
}

// The open catalogue with its list shown, as the program has it after opening.
struct OpenList
{
    vmk::ScriptedUserPrompt prompt;
    vmk::MemorySettingsStore settings;
    vmk::BlockFile file{prompt};
    vmk::Catalogue catalogue{file, settings, vmk::SettingsMirror::Off};
    vmk::PhotoBrowser browser{vmk::ViewHost{}};
    QSplitter outer;
    QSplitter *inner = new QSplitter(Qt::Vertical, &outer);
    vmk::PhotoList *list = nullptr;
    vmk::ThumbnailViewer *grid = nullptr;
    std::unique_ptr<vmk::ViewModes> modes;

    OpenList()
    {
        outer.resize(1400, 900);
        outer.addWidget(new QWidget(&outer));
        outer.addWidget(inner);
        list = new vmk::PhotoList(browser, inner);
        grid = new vmk::ThumbnailViewer(browser, inner);
        modes = std::make_unique<vmk::ViewModes>(browser, *list, *grid, outer);
        outer.show();
    }

    void open()
    {
        if (!catalogue.open(LargeCatalogue()))
            throw std::runtime_error(catalogue.lastError());
        browser.setCatalogue(&catalogue);
        list->Fill();
        modes->showStoredMode();
        // The first rows painted (with the thumbnails still on their way).
        const QPixmap painted = outer.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }

    int columnNamed(const std::string &title)
    {
        const auto &columns = browser.model().columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].title == title)
                return static_cast<int>(i);
        }
        throw std::runtime_error("no column " + title);
    }
};

// The program's resident memory now, in megabytes.
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_OpenAndFill(benchmark::State &state)
{
    App();
    LargeCatalogue();
    const double before = ResidentMegabytes();
    for (auto _ : state) {
        OpenList open;
        open.open();
        state.PauseTiming();
        state.counters["open_MB"] = ResidentMegabytes() - before;
        open.browser.setCatalogue(nullptr);
        open.catalogue.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void Resort(benchmark::State &state, const std::string &title)
{
    App();
    OpenList open;
    open.open();
    const int column = open.columnNamed(title);
    for (auto _ : state) {
        open.list->sortByHeader(column);
        const QPixmap painted = open.outer.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    open.browser.setCatalogue(nullptr);
}

void BM_ResortByText(benchmark::State &state)
{
    Resort(state, "Notes");
}
BENCHMARK(BM_ResortByText)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ResortByPersons(benchmark::State &state)
{
    Resort(state, "Persons");
}
BENCHMARK(BM_ResortByPersons)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ResortByDate(benchmark::State &state)
{
    Resort(state, "Date");
}
BENCHMARK(BM_ResortByDate)->Unit(benchmark::kMillisecond)->Iterations(4);

// The longest gap between the ticks of a 10 ms timer on the UI thread while work runs.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    template<typename Work> void measure(Work work)
    {
        m_clock.start();
        m_timer.start();
        work();
        tick();
        m_timer.stop();
    }
    double longestMs() const { return static_cast<double>(m_longest) / 1e6; }

private:
    void tick()
    {
        m_longest = std::max(m_longest, m_clock.nsecsElapsed());
        m_clock.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The thumbnail grid (mode 0) jumps from its top to its end: from the jump until every cell on
// screen shows its thumbnail, painted, with the longest stall of the UI thread meanwhile.
void BM_JumpToEndOfGrid(benchmark::State &state)
{
    App();
    OpenList open;
    open.open();
    open.modes->SetViewMode(0, false);
    QScrollBar &bar = *open.grid->verticalScrollBar();
    QCoreApplication::processEvents();
    const auto allShown = [&open] {
        const QRect screen = open.grid->viewport()->rect();
        int shown = 0;
        for (int item = open.browser.photoCount() - 1; item >= 0; --item) {
            const QRect cell = open.grid->cellRect(item);
            if (cell.bottom() < screen.top())
                break;
            if (!cell.intersects(screen))
                continue;
            if (open.browser.thumbnails().find(open.browser.model().record(item)->serial)
                == nullptr)
                return 0;
            ++shown;
        }
        return shown;
    };
    StallMeter stalls;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar.setValue(0);
        open.browser.ClearThumbnailCache();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        stalls.measure([&] {
            bar.setValue(bar.maximum());
            while ((shown = allShown()) == 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QPixmap painted = open.grid->viewport()->grab();
            benchmark::DoNotOptimize(painted.cacheKey());
        });
    }
    state.counters["cells"] = shown;
    state.counters["stall_ms"] = stalls.longestMs();
    open.browser.setCatalogue(nullptr);
}
BENCHMARK(BM_JumpToEndOfGrid)->Unit(benchmark::kMillisecond)->Iterations(4);

// --- Filters ---

class QuietHost : public vmk::CommandHost
{
public:
    void setHandler(int, std::function<void()>) override { }
    void refreshCommandStates() override { }
    void showStatusText(const std::string &) override { }
    void setLongOperationRunning(bool) override { }
};

// Runs one list operation per iteration from all photos sorted by the date column, after
// prepare; preparing and putting the rows back are not timed.
template<typename Prepare, typename Operation>
void FilterRun(benchmark::State &state, Prepare prepare, Operation operation)
{
    App();
    OpenList open;
    open.open();
    open.list->sortByHeader(open.columnNamed("Date"));
    QuietHost host;
    vmk::PhotoFilters filters(host, open.browser, *open.list, nullptr);
    StallMeter stalls;
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(open, filters);
        state.ResumeTiming();
        stalls.measure([&] {
            operation(open, filters);
            const QPixmap painted = open.outer.grab();
            benchmark::DoNotOptimize(painted.cacheKey());
        });
        kept = static_cast<std::size_t>(open.browser.photoCount());
        state.PauseTiming();
        filters.undoAll();
        state.ResumeTiming();
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["stall_ms"] = stalls.longestMs();
    open.browser.setCatalogue(nullptr);
}

template<typename Operation> void FilterRun(benchmark::State &state, Operation operation)
{
    FilterRun(
        state, [](OpenList &, vmk::PhotoFilters &) {}, operation);
}

const vmk::ColumnDefinition &ColumnOf(OpenList &open, const std::string &name)
{
    return *open.catalogue.findColumn(name);
}

void BM_FilterByDate(benchmark::State &state)
{
    FilterRun(state, [](OpenList &open, vmk::PhotoFilters &filters) {
        filters.keep(
            vmk::DatePredicate(ColumnOf(open, "Date"), *vmk::ParseDateRange("2003", "2010", 2026)));
    });
}
BENCHMARK(BM_FilterByDate)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_FilterByItems(benchmark::State &state)
{
    const std::vector<std::string> chosen = {"Garden", "wedding"};
    FilterRun(state, [&chosen](OpenList &open, vmk::PhotoFilters &filters) {
        filters.keep(vmk::ItemPredicate(ColumnOf(open, "Events"), chosen, vmk::ItemMatch::Any));
    });
}
BENCHMARK(BM_FilterByItems)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_FilterByText(benchmark::State &state)
{
    FilterRun(state, [](OpenList &open, vmk::PhotoFilters &filters) {
        filters.keep(vmk::TextPredicate(ColumnOf(open, "Notes"), "sample ELLIPSIS",
                                        vmk::TextMatch::AllWords));
    });
}
BENCHMARK(BM_FilterByText)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_FilterByName(benchmark::State &state)
{
    FilterRun(state, [](OpenList &, vmk::PhotoFilters &filters) {
        filters.keep(vmk::NamePredicate("_0001", vmk::NameMatch::Excludes));
    });
}
BENCHMARK(BM_FilterByName)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SwapHidden(benchmark::State &state)
{
    FilterRun(
        state,
        [](OpenList &, vmk::PhotoFilters &filters) {
            filters.keep(vmk::NamePredicate("img_00", vmk::NameMatch::Begins));
        },
        [](OpenList &, vmk::PhotoFilters &filters) { filters.swapHidden(); });
}
BENCHMARK(BM_SwapHidden)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_UndoAllFilters(benchmark::State &state)
{
    FilterRun(state, [](OpenList &, vmk::PhotoFilters &filters) { filters.undoAll(); });
}
BENCHMARK(BM_UndoAllFilters)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_Hide50000(benchmark::State &state)
{
    FilterRun(
        state,
        [](OpenList &open, vmk::PhotoFilters &) {
            // Every other row of the first 100,000, whatever the catalogue's size: the selection
            // model merges disjoint ranges in quadratic time, which would swamp the hiding.
            QItemSelection rows;
            for (int row = 0; row < std::min(PhotoCount(), 100'000); row += 2)
                rows.select(open.browser.model().index(row, 0), open.browser.model().index(row, 0));
            open.browser.selection().select(
                rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        },
        [](OpenList &, vmk::PhotoFilters &filters) { filters.hideSelection(); });
}
BENCHMARK(BM_Hide50000)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
