/*
 * Readies the process for Qt screens, then has the caller build its store and prints the build
 * time to stderr, apart from the timings of the cases run afterwards.
 */
#include "bench_screen_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "app/theme/ui_fonts.h"
#include "core/services/shop_steps.h"

namespace vantrel::bench {

int screenBenchMain(int argc, char** argv, const std::function<void()>& prepare) {
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTREL_NO_SOUND", "1");
    QApplication app(argc, argv);
    registerShopSteps();  // stores of earlier versions are upgraded as the program upgrades them
    loadUiFonts();
    const auto start = std::chrono::steady_clock::now();
    prepare();
    std::fprintf(stderr, "store built in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vantrel::bench
