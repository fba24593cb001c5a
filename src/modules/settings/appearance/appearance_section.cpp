/*
 * Shows the stored look in the settings screen and opens the editor that customizes it. Settings
 * changes arrive through the `follow` callback, language and palette changes through
 * `changeEvent`; both end in `showSettings`, which rereads the settings map, keeps the two colours
 * in `main_` and `second_` and redraws the dots and the mode name from them. Nothing here writes a
 * setting: the button only hands the scope to an `AppearanceEditor`.
 */
#include "modules/settings/appearance/appearance_section.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/theme_settings.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/labels.h"
#include "app/widgets/start_end_layout.h"
#include "l10n/appearance_texts.h"
#include "modules/settings/appearance/appearance_editor.h"
#include "modules/settings/appearance/appearance_look.h"

namespace vantrel {

namespace {

// The pixmap holds size × dpr device pixels while the painter works in logical ones: size 24 at a
// ratio of 2 gives 48 × 48 pixels. The half-pixel inset keeps the 1 px outline, which is centred
// on the path, inside the edge.
QPixmap dot(QRgb colour, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, so the corners outside the circle must be cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(currentTheme().scheme.outlineVariant, 1));
    p.setBrush(QColor::fromRgba(colour));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return pm;
}

}  // namespace

AppearanceSection::AppearanceSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("appearanceSection"));
    // The colours and the mode at the start, the button at the end, or under them in a narrow
    // window.
    auto* row = new StartEndLayout(this, 8, 8);
    auto* look = new QWidget(this);
    auto* swatches = new QHBoxLayout(look);
    swatches->setContentsMargins(0, 0, 0, 0);
    swatches->setSpacing(8);
    mainDot_ = new QLabel(look);
    mainDot_->setObjectName(QStringLiteral("lookMainSwatch"));
    secondDot_ = new QLabel(look);
    secondDot_->setObjectName(QStringLiteral("lookSecondSwatch"));
    swatches->addWidget(mainDot_);
    swatches->addWidget(secondDot_);
    mode_ = plainLabel(QString(), TextStyle::Body, look);
    mode_->setObjectName(QStringLiteral("lookModeName"));
    swatches->addWidget(mode_, 1);
    row->addWidget(look);
    open_ = makeButton(QString(), ButtonVariant::Outlined, this);
    open_->setObjectName(QStringLiteral("lookOpen"));
    setLiveText(open_, texts::lookCustomize);
    open_->setIcon(materialIcon(QStringLiteral("palette"), currentTheme().scheme.primary));
    row->addWidget(open_);

    scope_->settings().follow(this, [this](const SettingsMap&) { showSettings(); });
    connect(open_, &QPushButton::clicked, this, [this] {
        // `editor_` is a QPointer and becomes null when the editor is destroyed; until then
        // further clicks do nothing.
        if (editor_) return;
        editor_ = new AppearanceEditor(scope_, this);
        editor_->open();
    });
}

// Reads the setting afresh on each call. A value other than "dark" or "system", or none at all,
// reads as light.
QString AppearanceSection::modeText() const {
    const QString mode = scope_->settingsMap().value(QStringLiteral("theme"));
    const L l = currentL();
    if (mode == QLatin1String("dark")) return l(texts::lookDark);
    if (mode == QLatin1String("system")) return l(texts::lookSystem);
    return l(texts::lookLight);
}

void AppearanceSection::showSettings() {
    const SettingsMap& map = scope_->settingsMap();
    // A stored text that does not parse as a colour gives the default, so the dots have a colour
    // to show in either case.
    main_ = parseArgbSetting(map.value(QStringLiteral("theme_accent"))).value_or(kLookMainDefault);
    second_ = parseArgbSetting(map.value(QStringLiteral("theme_secondary"))).value_or(kLookSecondDefault);
    const qreal dpr = devicePixelRatioF();
    mainDot_->setPixmap(dot(main_, 24, dpr));
    secondDot_->setPixmap(dot(second_, 24, dpr));
    mode_->setText(modeText());
}

void AppearanceSection::changeEvent(QEvent* event) {
    // The dots and the icon are pixmaps with theme colours painted in, and the mode name is set as
    // finished text. None of them follows a new palette or language by itself, so they are rebuilt
    // here.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        retranslate(this);
        open_->setIcon(materialIcon(QStringLiteral("palette"), currentTheme().scheme.primary));
        showSettings();
    }
    QWidget::changeEvent(event);
}

}  // namespace vantrel
