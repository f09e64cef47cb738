// The preview pane's costs: showing a photo (decoding its full-screen copy and fitting it to the
// pane), fitting again after a resize, and painting, which only copies the prepared picture.

#include "BenchCatalogue.h"
#include "catalogue/Catalogue.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"
#include "views/qt/PictureView.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

QApplication &Application()
{
    static int argc = 1;
    static char name[] = "views_panes_bench";
    static char *argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication application(argc, argv);
    return application;
}

// A catalogue with one photo whose full-screen copy is 800 x 600, as the default policy stores.
struct Fixture : bench::BenchCatalogue
{
    Fixture()
        : BenchCatalogue("panes-bench")
    {
        Application();
        photo = file.VMK_AddRecord("photo.jpg", false);
        CIDImage image;
        image.Allocate(800, 600);
        std::uint8_t *p = image.Pixels();
        for (int i = 0; i < 800 * 600; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(i % 800 / 4);
            p[1] = static_cast<std::uint8_t>(i / 800 / 3);
            p[2] = static_cast<std::uint8_t>((i * 7) % 251);
        }
        RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
        if (!photo || !StoreRendition(store, *photo, image, ImageRole::FullScreen))
            std::abort();
    }

    DirectoryInfo *photo = nullptr;
};

void ShowPhoto(benchmark::State &state)
{
    Fixture fixture;
    fixture.catalogue.SetIntOption("ResizePictureView", static_cast<std::int16_t>(state.range(0)),
                                   HeaderWrite::Later);
    PictureView view(fixture.prompt);
    view.resize(1000, 800);
    view.show(); // a hidden view gets its size only when shown
    view.setCatalogue(&fixture.catalogue);
    for (auto _ : state) {
        view.showPhoto(fixture.photo);
        benchmark::DoNotOptimize(view.picture().Pixels());
    }
}
BENCHMARK(ShowPhoto)->ArgName("highQuality")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RefitAfterResize(benchmark::State &state)
{
    Fixture fixture;
    PictureView view(fixture.prompt);
    view.resize(1000, 800);
    view.show(); // a hidden view gets its size only when shown
    view.setCatalogue(&fixture.catalogue);
    view.showPhoto(fixture.photo);
    if (view.picture().Width() != 1000)
        state.SkipWithError("the pane was not laid out");
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        view.resize(wide ? 1010 : 1000, 800);
        QApplication::processEvents(); // delivers the resize
        benchmark::DoNotOptimize(view.picture().Pixels());
    }
}
BENCHMARK(RefitAfterResize)->Unit(benchmark::kMillisecond);

void Paint(benchmark::State &state)
{
    Fixture fixture;
    PictureView view(fixture.prompt);
    view.resize(1000, 800);
    view.show(); // a hidden view gets its size only when shown
    view.setCatalogue(&fixture.catalogue);
    view.setViewMode(0);
    view.showPhoto(fixture.photo);
    QImage target(1000, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        view.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(Paint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vmk
