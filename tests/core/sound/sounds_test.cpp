/*
 * Checks how the sound settings turn into a volume, and that a sound reaches the player at that
 * volume or not at all. The rules are tried on plain settings maps first, then through a fake
 * player put in place of the program's own.
 */
#include <gtest/gtest.h>

#include "core/sound/sounds.h"
#include "support/fake_sound_player.h"

namespace vantrel {
namespace {

TEST(Sounds, VolumeRules) {
    struct Case {
        QHash<QString, QString> settings;
        std::optional<double> volume;
    };
    // The setting is a percentage capped at 100, so 150 gives 1.0; zero or less means silence. A
    // missing or unreadable value falls back to 0.7, and of the sound_on values tried only "0"
    // mutes.
    for (const Case& c : {
             Case{{}, 0.7},
             Case{{{"sound_volume", "40"}}, 0.4},
             Case{{{"sound_volume", "150"}}, 1.0},
             Case{{{"sound_volume", "-5"}}, std::nullopt},
             Case{{{"sound_volume", "0"}}, std::nullopt},
             Case{{{"sound_volume", "70.5"}}, 0.7},
             Case{{{"sound_volume", "loud"}}, 0.7},
             Case{{{"sound_volume", ""}}, 0.7},
             Case{{{"sound_on", "0"}, {"sound_volume", "100"}}, std::nullopt},
             Case{{{"sound_on", "1"}, {"sound_volume", "100"}}, 1.0},
             Case{{{"sound_on", "no"}}, 0.7},
         }) {
        EXPECT_EQ(soundVolume(c.settings), c.volume);
    }
}

TEST(Sounds, PlayGoesToThePlayerOnlyWhenAudible) {
    test::FakeSoundPlayer player;
    Sounds::setPlayer(&player);
    Sounds::play(AppSound::scan, {});
    Sounds::play(AppSound::pay, {{"sound_volume", "150"}});
    Sounds::play(AppSound::add, {{"sound_on", "0"}});
    Sounds::play(AppSound::error, {{"sound_volume", "0"}});
    // The player is a local object, so it is taken out before the ASSERT below can end the test
    // early.
    Sounds::setPlayer(nullptr);
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[0], std::make_pair(AppSound::scan, 0.7));
    EXPECT_EQ(player.played[1], std::make_pair(AppSound::pay, 1.0));
    EXPECT_EQ(soundName(AppSound::error), QStringLiteral("error"));
}

TEST(Sounds, SilentUnderTests) {
    // The offscreen platform of the test runs: the program's own player plays nothing, and a play
    // still returns quietly.
    EXPECT_TRUE(Sounds::disabled());
    Sounds::play(AppSound::pay, {{"sound_volume", "100"}});
}

}  // namespace
}  // namespace vantrel
