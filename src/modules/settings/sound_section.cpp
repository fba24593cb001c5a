/*
 * Shows the sound settings and the full screen switch, and writes changes back at once. In the
 * sound section, data runs in a circle: a slider move writes "sound_volume", and a change of the
 * settings runs showSettings(), which puts the stored values back into the widgets. The circle is
 * broken there by blocking the slider's signals, so showing a value never writes one. The full
 * screen part has no such logic and leaves its setting to a SettingSwitch.
 */
#include "modules/settings/sound_section.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/users/screen_parts.h"
#include "app/widgets/labels.h"
#include "l10n/settings_texts.h"
#include "modules/settings/setting_controls.h"

namespace vantrel {

namespace {

// The stored volume, or 70 when it is absent or not a whole number; clamped to 0 … 100.
int storedVolume(const SettingsMap& map) {
    // toInt() clears ok for an empty text, for "7.5" and for a number too large for an int, so all
    // of these give 70, while "250" is a number and becomes 100.
    bool ok = false;
    const int v = map.value(QStringLiteral("sound_volume")).trimmed().toInt(&ok);
    return ok ? std::clamp(v, 0, 100) : 70;
}

}  // namespace

SoundSection::SoundSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("soundSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The default, true, has to agree with showSettings(), which also takes an absent "sound_on"
    // as on.
    switch_ = new SettingSwitch(scope, QStringLiteral("sound_on"), true, texts::soundEffects, this);
    column->addWidget(switch_);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    low_ = new QLabel(this);
    line->addWidget(low_);
    // Ten steps of 10 %: the slider stands on tens only, as the setting does.
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("sound_volume"));
    slider_->setRange(0, 10);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    line->addWidget(slider_, 1);
    value_ = plainLabel(QString(), TextStyle::BodySmall, this);
    value_->setObjectName(QStringLiteral("soundVolumeText"));
    value_->setMinimumWidth(48);
    value_->setAlignment(Qt::AlignCenter);
    line->addWidget(value_);
    high_ = new QLabel(this);
    line->addWidget(high_);
    test_ = makeButton(QString(), ButtonVariant::Outlined, this);
    test_->setObjectName(QStringLiteral("soundTest"));
    setLiveText(test_, texts::soundTest);
    line->addWidget(test_);
    column->addLayout(line);
    paintIcons();

    scope_->settings().follow(this, [this](const SettingsMap&) { showSettings(); });
    // Fires for every step the user makes, by mouse or keys, and also during a drag. Step 7 shows
    // "70 %" and stores "70". The text is set here at once and does not wait for the write.
    connect(slider_, &QSlider::valueChanged, this, [this](int step) {
        value_->setText(isolate(QString::number(step * 10) + QStringLiteral(" %")));
        writeSetting(this, scope_, QStringLiteral("sound_volume"), QString::number(step * 10), [this] { showSettings(); });
    });
    // Passes on the settings as they are now, not the slider's position, so the test plays from
    // what is stored.
    connect(test_, &QPushButton::clicked, this,
            [this] { scope_->platform().playSound(AppSound::pay, scope_->settingsMap()); });
}

// Brings the widgets in line with the settings. A stored "85" gives (85 + 5) / 10 = 9 and shows 90
// %, "84" gives 8 and shows 80 %. Any value but "0" in "sound_on", including none, counts as on.
void SoundSection::showSettings() {
    const SettingsMap& map = scope_->settingsMap();
    const bool on = map.value(QStringLiteral("sound_on")) != QLatin1String("0");
    // Shown rounded to its step; the stored text is only rewritten when the user moves the slider.
    const int step = (storedVolume(map) + 5) / 10;
    // While the handle is held, a settings change must not pull it from under the user's hand; the
    // writes made during the drag come back through here.
    if (!slider_->isSliderDown()) {
        // Without the blocker setValue() would emit valueChanged and overwrite a stored 85 with
        // 90. As the signal is silent, the percentage text has to be set by hand below.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(step);
        value_->setText(isolate(QString::number(step * 10) + QStringLiteral(" %")));
    }
    // The switch is left out on purpose of use: disabled with the rest, it could not turn the
    // sound on again. The casts give the list one element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(low_), static_cast<QWidget*>(slider_), static_cast<QWidget*>(value_),
                       static_cast<QWidget*>(high_), static_cast<QWidget*>(test_)})
        w->setEnabled(on);
}

// The colour is drawn into the pixmaps, so a new palette does not reach them by itself;
// changeEvent() calls this again for each palette change.
void SoundSection::paintIcons() {
    const QColor colour = currentTheme().scheme.onSurfaceVariant;
    const qreal dpr = devicePixelRatioF();
    low_->setPixmap(materialIconPixmap(QStringLiteral("volume_mute"), 20, colour, dpr));
    high_->setPixmap(materialIconPixmap(QStringLiteral("volume_up"), 20, colour, dpr));
}

void SoundSection::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) paintIcons();
    QWidget::changeEvent(event);
}

// The scope is only handed to the switch and not kept, as nothing here reads the setting.
FullScreenSetting::FullScreenSetting(AppScope* scope, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fullScreenSetting"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(materialIconPixmap(QStringLiteral("fullscreen"), 22, currentTheme().scheme.onSurfaceVariant,
                                       devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // True is the default for an absent setting, so a new installation starts in full screen.
    lines->addWidget(new SettingSwitch(scope, QStringLiteral("start_fullscreen"), true, texts::startFullScreen, this));
    auto* hint = liveLabel(texts::fullScreenHint, TextStyle::BodySmall, this);
    hint->setWordWrap(true);
    lines->addWidget(hint);
    line->addLayout(lines, 1);
}

}  // namespace vantrel
