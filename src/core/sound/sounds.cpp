/*
 * Turns a till event into a short WAV played at the volume the settings give. Sounds::play works
 * out the volume first and stops there when there is none. It then hands the sound to the
 * replacement player if one is set, otherwise to a single EffectPlayer built on the first call
 * that gets that far.
 */
#include "core/sound/sounds.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <array>

#include "core/assets/asset_dir.h"

namespace vantrel {

QString soundName(AppSound sound) {
    switch (sound) {
    case AppSound::add:
        return QStringLiteral("add");
    case AppSound::error:
        return QStringLiteral("error");
    case AppSound::pay:
        return QStringLiteral("pay");
    case AppSound::scan:
        break;
    }
    return QStringLiteral("scan");
}

std::optional<double> soundVolume(const QHash<QString, QString>& settings) {
    if (settings.value(QStringLiteral("sound_on")) == QLatin1String("0")) return std::nullopt;
    int percent = 70;
    const auto it = settings.constFind(QStringLiteral("sound_volume"));
    if (it != settings.constEnd()) {
        bool ok = false;
        const qlonglong v = it->trimmed().toLongLong(&ok);
        // Clamped while still 64 bits wide, so narrowing to int cannot wrap: "5000000000" gives
        // 100, and "-5" gives 0, which is silence.
        if (ok) percent = static_cast<int>(std::clamp<qlonglong>(v, 0, 100));
    }
    if (percent == 0) return std::nullopt;
    return percent / 100.0;
}

namespace {

// One QSoundEffect per sound, made at its first play and kept until the application ends.
class EffectPlayer : public SoundPlayer {
public:
    void play(AppSound sound, double volume) override {
        if (QCoreApplication::instance() == nullptr) return;
        QPointer<QSoundEffect>& effect = effects_[static_cast<size_t>(sound)];
        // The application owns the effect as its parent; once it deletes it, the QPointer reads
        // null, so this static player keeps no dangling pointer.
        if (!effect) {
            effect = new QSoundEffect(QCoreApplication::instance());
            // A missing or unreadable file leaves the effect in its error state: it then plays nothing.
            effect->setSource(
                QUrl::fromLocalFile(assetDir() + QStringLiteral("/sounds/") + soundName(sound) + QStringLiteral(".wav")));
        }
        effect->stop();
        effect->setVolume(static_cast<float>(volume));
        effect->play();
    }

private:
    // Indexed by the enum's value, so a new AppSound needs a larger array.
    std::array<QPointer<QSoundEffect>, 4> effects_;
};

SoundPlayer* replacement = nullptr;

}  // namespace

bool Sounds::disabled() {
    static const bool off = [] {
        if (!qEnvironmentVariableIsEmpty("VANTREL_NO_SOUND")) return true;
        // Without a GUI application the environment variable decides, and an empty one means no
        // sound. The result is cached, so a call made before the application exists fixes it for
        // the run.
        const QString platform =
            qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                ? QGuiApplication::platformName()
                : qEnvironmentVariable("QT_QPA_PLATFORM");
        return platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    }();
    return off;
}

void Sounds::setPlayer(SoundPlayer* player) { replacement = player; }

void Sounds::play(AppSound sound, const QHash<QString, QString>& settings) {
    try {
        const std::optional<double> volume = soundVolume(settings);
        if (!volume) return;
        // Tested before disabled(), so a replacement is also called on the offscreen platform.
        if (replacement != nullptr) {
            replacement->play(sound, *volume);
            return;
        }
        if (disabled()) return;
        static EffectPlayer player;
        player.play(sound, *volume);
    } catch (...) {
        // A sound never stops a sale.
    }
}

}  // namespace vantrel
