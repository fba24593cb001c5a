#pragma once
// The start of every screen benchmark: offscreen unless another platform is named, no sounds, the
// program's fonts, then `prepare` (the shop-scale store) before the cases run.

#include <functional>

namespace vantrel::bench {

int screenBenchMain(int argc, char** argv, const std::function<void()>& prepare);

}  // namespace vantrel::bench
