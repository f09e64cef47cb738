// Speed of the photo list on a catalogue of 100 000 photos: opening it and filling the list up
// to the first rows painted (offscreen), and sorting again by a text and by a date column.

#include "SampleCatalogue.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoList.h"
#include "views/qt/ThumbnailViewer.h"
#include "views/qt/ViewModes.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QPixmap>
#include <QSplitter>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kPhotos = 100'000;
constexpr int kWithThumbnails = 300; // the first screenfuls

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
        const std::string file_path = (scratch / "photos.vmk").string();
        vmk::ScriptedUserPrompt prompt;
        vmk::MemorySettingsStore settings;
        vmk::BlockFile file(prompt);
        vmk::Catalogue catalogue(file, settings, vmk::SettingsMirror::Off);
        if (!catalogue.create(file_path))
            throw std::runtime_error(catalogue.lastError());
        vmk::RenditionStore store{file, vmk::ReadStoragePolicy(catalogue.options()), prompt};
        for (int i = 0; i < kPhotos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%06d.JPG", (i * 7919) % kPhotos);
            vmk::DirectoryInfo *record = file.VMK_AddRecord(name, false);
            if (record == nullptr)
                throw std::runtime_error(file.lastError());
            vmk::sample::DescribePhoto(file, *record, i);
            if (i < kWithThumbnails) {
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

void BM_OpenAndFill(benchmark::State &state)
{
    App();
    LargeCatalogue();
    for (auto _ : state) {
        OpenList open;
        open.open();
        state.PauseTiming();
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

} // namespace
