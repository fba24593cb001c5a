#pragma once
// A sound player that records what it was asked to play.

#include <utility>
#include <vector>

#include "core/sound/sounds.h"

namespace vantrel::test {

class FakeSoundPlayer : public SoundPlayer {
public:
    void play(AppSound sound, double volume) override { played.emplace_back(sound, volume); }
    std::vector<std::pair<AppSound, double>> played;
};

}  // namespace vantrel::test
