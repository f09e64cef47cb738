// Verification and recovery in their windows beside the same operations run bare, as vmktool
// runs them, on BigCatalogue's catalogue (about 1 GB). The window figures are the time from the
// start of the operation to its end, with the window handling events as it goes; the counter
// "whole_ms" adds the windows' fixed start delays (400 ms for the progress window, 200 ms for
// the recovery window), during which no work is done.

#include "BigCatalogue.h"
#include "catalogue/Recovery.h"
#include "platform/CommandHost.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"
#include "store/BlockFile.h"
#include "store/qt/MaintenanceCommands.h"
#include "store/qt/RecoveryWindow.h"
#include "views/qt/ProgressDialog.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

vmk::bench::BigCatalogue &Big()
{
    static vmk::bench::BigCatalogue big;
    return big;
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class QuietHost final : public vmk::CommandHost
{
public:
    void setHandler(int, std::function<void()>) override { }
    void refreshCommandStates() override { }
    void showStatusText(const std::string &) override { }
    void setLongOperationRunning(bool) override { }
};

class DiscardedLines final : public vmk::RecoveryLists
{
public:
    void status(const std::string &) override { }
    void error(const std::string &) override { }
};

// What vmktool verify does once the file is open.
void BM_VerifyBare(benchmark::State &state)
{
    vmk::bench::VerifyBare(state, Big());
}
BENCHMARK(BM_VerifyBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Verify Database" on the open catalogue, in the program's progress window.
void BM_VerifyInWindow(benchmark::State &state)
{
    vmk::ScriptedUserPrompt prompt;
    vmk::MemorySettingsStore settings;
    vmk::CatalogueSession session(prompt, settings);
    if (!session.openByName(Big().path().string())) {
        state.SkipWithError("the catalogue does not open");
        return;
    }
    QuietHost host;
    double whole = 0;
    for (auto _ : state) {
        Clock::time_point workStarted;
        Clock::time_point workEnded;
        vmk::MaintenanceHooks hooks{
            .runWithProgress = [&](const std::string &title,
                                   const std::function<bool(vmk::Progress &)> &work) {
                return vmk::ProgressDialog::Run(nullptr, QString::fromStdString(title),
                                                [&](vmk::Progress &progress) {
                                                    workStarted = Clock::now();
                                                    const bool sound = work(progress);
                                                    workEnded = Clock::now();
                                                    return sound ? 1 : 0;
                                                })
                    == 1;
            }};
        const Clock::time_point commandStarted = Clock::now();
        const bool sound = vmk::MaintenanceCommands(host, nullptr, session, prompt, hooks).verify();
        whole += Seconds(commandStarted, Clock::now());
        if (!sound) {
            state.SkipWithError("verification failed");
            return;
        }
        state.SetIterationTime(Seconds(workStarted, workEnded));
    }
    state.counters["whole_ms"] = whole * 1000 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * Big().bytes());
}
BENCHMARK(BM_VerifyInWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

// What vmktool recover does, its lines thrown away.
void BM_RecoverBare(benchmark::State &state)
{
    const fs::path output = Big().dir() / "recovered.vmk";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(output);
        ::sync(); // the last run's output written out, not competing with this one
        vmk::ScriptedUserPrompt prompt;
        vmk::MemorySettingsStore settings;
        DiscardedLines lines;
        vmk::SilentProgress progress;
        state.ResumeTiming();
        if (vmk::VMK_RecoverDatabase(Big().path().string(), output.string(), lines, prompt,
                                     settings, progress)
            != vmk::RecoveryResult::Completed) {
            state.SkipWithError("recovery did not complete");
            return;
        }
    }
    fs::remove(output);
    state.SetBytesProcessed(state.iterations() * Big().bytes());
}
BENCHMARK(BM_RecoverBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// The recovery window, shown, from its start to "Recovery Operation completed".
void BM_RecoverInWindow(benchmark::State &state)
{
    const fs::path output = Big().dir() / "recovered.vmk";
    double whole = 0;
    for (auto _ : state) {
        fs::remove(output);
        ::sync();
        vmk::ScriptedUserPrompt prompt;
        vmk::MemorySettingsStore settings;
        vmk::RecoveryWindow window(nullptr, settings, &prompt);
        Clock::time_point workStarted;
        Clock::time_point workEnded;
        QEventLoop loop;
        QObject::connect(&window, &vmk::RecoveryWindow::runFinished, &loop, [&] {
            workEnded = Clock::now();
            loop.quit();
        });
        window.show();
        const Clock::time_point commandStarted = Clock::now();
        window.start(Big().path().string(), output.string());
        // The run starts from the window's timer; its first check of Cancel marks the start.
        QObject::connect(window.statusList()->model(), &QAbstractItemModel::rowsInserted, &loop,
                         [&] {
                             if (workStarted == Clock::time_point{})
                                 workStarted = Clock::now();
                         });
        loop.exec();
        whole += Seconds(commandStarted, workEnded);
        if (window.errorList()->count() != 0) {
            state.SkipWithError("the recovery listed errors");
            return;
        }
        state.SetIterationTime(Seconds(workStarted, workEnded));
    }
    fs::remove(output);
    state.counters["whole_ms"] = whole * 1000 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * Big().bytes());
}
BENCHMARK(BM_RecoverInWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

} // namespace

int main(int argc, char **argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
