/*
 * Keeps a one-line notice in step with the happy-hour setting and the platform clock. Every
 * trigger ends in refresh(): the constructor, a change of the settings and a change of language.
 * It parses the setting again each time, so no copy of the happy hour is held here that could go
 * stale. Visibility is the result: the widget hides itself when the setting does not parse or the
 * hour is not running.
 */
#include "modules/restaurant/happy_hour_banner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "core/services/happy_hour.h"

namespace vantrel {

QString happyHourBannerText(int pct, const QString& until) {
    const L l = currentL();
    const QString n = QString::number(pct);
    return l.pick(QStringLiteral("ساعة التخفيض: −%1% حتى %2").arg(isolate(n), isolate(until)),
                  QStringLiteral("Happy hour: −%1% until %2").arg(n, until),
                  QStringLiteral("Happy hour : −%1 % jusqu'à %2").arg(n, until));
}

HappyHourBanner::HappyHourBanner(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("happyHourBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    const QColor warning = appColors().warning;
    icon_ = new QLabel(this);
    icon_->setPixmap(materialIcon(QStringLiteral("local_bar"), warning).pixmap(20, 20));
    row->addWidget(icon_);
    text_ = plainLabel(QString(), TextStyle::Body, this);
    text_->setObjectName(QStringLiteral("happyHourText"));
    text_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(warning.name()));
    row->addWidget(text_, 1);
    scope_->settings().follow(this, [this](const auto&) { refresh(); });
    refresh();
}

void HappyHourBanner::refresh() {
    const std::optional<HappyHour> h = HappyHour::parse(scope_->setting(happyHourSettingKey));
    const bool on = h && h->activeAt(scope_->platform().now());
    // The label is written only while the hour runs, so a hidden banner still holds its last text;
    // text() has to check for that.
    if (on) text_->setText(happyHourBannerText(h->pct, HappyHour::hhmm(h->to)));
    setVisible(on);
}

// isHidden() tells whether this widget itself was hidden, so the text is also returned while the
// parent has not been shown yet.
QString HappyHourBanner::text() const { return isHidden() ? QString() : text_->text(); }

void HappyHourBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) refresh();
}

}  // namespace vantrel
