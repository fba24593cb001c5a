#pragma once
// The short sounds of the till: a product added, a code scanned, a code not found, a payment done.
// `Sounds::play` reads the store's sound settings each time and never lets a sound problem reach
// the caller; the till works the same with or without sound.

#include <QHash>
#include <QString>

#include <optional>

namespace vantrel {

// Each value's name is also its file name: assets/sounds/<name>.wav.
enum class AppSound { add, error, pay, scan };
QString soundName(AppSound sound);

// The volume (0 … 1) a sound plays at under the settings `sound_on` and `sound_volume`, or none
// when it must stay silent: `sound_on` "0", or a volume that comes to 0. `sound_volume` is an
// integer percent clamped to 0 … 100; missing or not an integer counts as 70.
std::optional<double> soundVolume(const QHash<QString, QString>& settings);

// What plays the sounds. The program's own keeps one low-latency player per sound for the whole
// run; tests put their own in its place.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Restarts `sound` from its beginning at `volume` (0 … 1). Must not throw.
    virtual void play(AppSound sound, double volume) = 0;
};

class Sounds {
public:
    // Plays `sound` under the store's current settings map (empty while the settings load: volume
    // 70). Returns at once; never fails.
    static void play(AppSound sound, const QHash<QString, QString>& settings);

    // Puts `player` in place of the program's own (not owned; nullptr gives the program's own back).
    static void setPlayer(SoundPlayer* player);

    // True where nobody can hear: on Qt's offscreen and minimal platforms (the test runs), or when
    // the environment variable VANTREL_NO_SOUND is set. Decided once, at first use. The program's
    // own player then plays nothing; a player put in place with setPlayer still hears every call.
    static bool disabled();
};

}  // namespace vantrel
