/*
 * Keeps the theme and text scale in force in one process-wide state and pushes them to the
 * QApplication as style, palette, font and style sheet. applyThemeSettings() turns stored settings
 * into a theme and passes it to applyTheme(), which writes that state. The small getters read it,
 * so widgets see the new values as soon as Qt tells them to repaint.
 */
#include "app/theme/apply_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <optional>

#include "app/widgets/double_click_guard.h"
#include "app/widgets/field_direction.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/keep_on_screen.h"
#include "app/widgets/wheel_guard.h"
#include "app/widgets/wrapped_lines_style.h"
#include "core/window/system_window.h"

namespace vantrel {

namespace {

struct Applied {
    Theme theme = buildTheme(Brightness::Light, QStringLiteral("ar"), std::nullopt, QString(), std::nullopt,
                             kDefaultRadius);
    double textScale = 1.0;
};

// Built at the first call, not during static initialisation, when other globals may not exist yet.
Applied& applied() {
    static Applied state;
    return state;
}

std::optional<bool> systemDarkOverride;

}  // namespace

void applyTheme(const Theme& theme, double textScale) {
    // NaN fails every comparison, so `<= 0` alone would let it through.
    if (!std::isfinite(textScale) || textScale <= 0) textScale = 1.0;
    // Asked once before our palette replaces the platform's, which is what it reads.
    (void)systemPrefersDark();
    // Stored before the application is touched: setPalette() makes widgets repaint, and they read
    // these values. It also lets currentTheme() work without a QApplication.
    applied().theme = theme;
    applied().textScale = textScale;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    // Once: setting a style again would rebuild every widget's look twice.
    static bool fusion = false;
    if (!fusion) {
        QApplication::setStyle(new WrappedLinesStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        installWheelGuard(*app);
        installDoubleClickGuard(*app);
        installFieldDirection(*app);
        installInkRoom(*app);
        keepDialogsCentred(*app);
        fusion = true;
    }
    QApplication::setPalette(theme.palette());
    QApplication::setFont(theme.font(textScale));
    app->setStyleSheet(theme.styleSheet(textScale));
}

void applyThemeSettings(const QHash<QString, QString>& settings, const QString& lang) {
    const ThemeSettings s = ThemeSettings::fromSettings(settings);
    applyTheme(s.theme(s.brightness(systemPrefersDark()), lang), s.textScale);
}

const Theme& currentTheme() { return applied().theme; }
const AppColors& appColors() { return applied().theme.colors; }
double currentTextScale() { return applied().textScale; }
// At least one pixel, so thin lines survive a small scale: 1 px at 0.4 would round to 0. 13 px at
// 1.25 gives 16.
int scaledPx(int px) { return std::max(1, static_cast<int>(std::lround(px * applied().textScale))); }

bool systemPrefersDark() {
    // An override of false means light, not "ask the system"; once set, it holds until set again.
    if (systemDarkOverride) return *systemDarkOverride;
    return system_window::systemPrefersDark();
}

void setSystemPrefersDark(bool dark) { systemDarkOverride = dark; }

}  // namespace vantrel
