// The editor's view of a 12-megapixel picture (4000 x 3000) in a 1000 x 700 viewport, on the
// offscreen platform: one scroll step and its repaint at 100 % and at 200 %, a repaint at the
// zoom that fits the picture, and the first repaint after a change of zoom (the visible part
// resampled). The view resamples only what it shows, so none of these scale the whole picture.

#include "BenchPictures.h"
#include "editor/qt/ImageView.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

QApplication &Application()
{
    static int argc = 1;
    static char name[] = "image_view_bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

struct View
{
    vmk::editor::ImageView view;
    QImage target{1000, 700, QImage::Format_RGB32};

    explicit View(double zoom)
    {
        view.viewport()->resize(1000, 700);
        view.resize(1000 + view.verticalScrollBar()->sizeHint().width(),
                    700 + view.horizontalScrollBar()->sizeHint().height());
        view.showPicture(vmk::bench::TwelveMegapixelPicture());
        view.setZoom(zoom);
        paint();
    }
    void paint() { view.viewport()->render(&target); }
};

void BM_ScrollStep(benchmark::State &state)
{
    Application();
    View view(static_cast<double>(state.range(0)));
    QScrollBar *bar = view.view.verticalScrollBar();
    int step = bar->singleStep();
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        view.paint();
    }
}
BENCHMARK(BM_ScrollStep)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RepaintFitted(benchmark::State &state)
{
    Application();
    View view(700.0 * 100 / 3000); // the whole picture's height in the viewport
    for (auto _ : state)
        view.paint();
}
BENCHMARK(BM_RepaintFitted)->Unit(benchmark::kMillisecond);

void BM_ZoomChange(benchmark::State &state)
{
    Application();
    View view(100);
    bool fitted = false;
    for (auto _ : state) {
        fitted = !fitted;
        view.view.setZoom(fitted ? 700.0 * 100 / 3000 : 100);
        view.paint();
    }
}
BENCHMARK(BM_ZoomChange)->Unit(benchmark::kMillisecond);

} // namespace
