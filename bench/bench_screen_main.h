#pragma once
// The start of every screen benchmark: offscreen unless another platform is named, no sounds, the
// program's fonts, then `prepare` (the shop-scale store) before the cases run.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

#include "app/theme/ui_fonts.h"

namespace vantrel::bench {

inline int screenBenchMain(int argc, char** argv, const std::function<void()>& prepare) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTREL_NO_SOUND", "1");
    QApplication app(argc, argv);
    loadUiFonts();
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vantrel::bench
