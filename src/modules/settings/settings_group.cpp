/*
 * Makes a card whose header folds and unfolds the body below it. `expanded_` is the state that the
 * body's visibility and the chevron follow, and after construction setExpanded changes all three
 * together before it emits the signal. The icon and the chevron are pixmaps painted in theme
 * colours, so they are drawn again when the palette or style changes. Folding hides the fields
 * inside, and that is also what makes a TypedSetting there store its text.
 */
#include "modules/settings/settings_group.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/users/screen_parts.h"
#include "app/widgets/labels.h"
#include "modules/settings/plain_buttons.h"

namespace vantrel {

namespace {

constexpr int kIconBox = 36;
constexpr int kIconSize = 20;

}  // namespace

SettingsGroup::SettingsGroup(const QString& id, const QString& icon, const Text& title, bool expanded, QWidget* parent)
    : QFrame(parent), id_(id), iconName_(icon), expanded_(expanded) {
    setObjectName(QStringLiteral("settings-") + id);
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new SettingsGroupHeader(this);
    header_->setObjectName(QStringLiteral("settingsGroupHeader"));
    header_->setMinimumHeight(64);
    auto* line = new QHBoxLayout(header_);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    icon_ = new QLabel(header_);
    icon_->setObjectName(QStringLiteral("settingsGroupIcon"));
    icon_->setFixedSize(kIconBox, kIconBox);
    line->addWidget(icon_);
    title_ = liveLabel(title, TextStyle::Title, header_);
    title_->setObjectName(QStringLiteral("settingsGroupTitle"));
    QFont big = title_->font();
    big.setPointSizeF(17);
    big.setBold(true);
    title_->setFont(big);
    line->addWidget(title_, 1);
    chevron_ = new QLabel(header_);
    chevron_->setFixedSize(24, 24);
    line->addWidget(chevron_);
    // The labels let the mouse through, so a click on the icon, title or chevron reaches the
    // header button beneath.
    for (QWidget* w : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(title_), static_cast<QWidget*>(chevron_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(header_);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("settingsGroupBody"));
    sections_ = new QVBoxLayout(body_);
    sections_->setContentsMargins(8, 0, 8, 12);
    sections_->setSpacing(0);
    column->addWidget(body_);
    // The starting state is set directly, so no expandedChanged is emitted for it.
    body_->setVisible(expanded_);

    connect(header_, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
    paintIcon();
    showChevron();
}

QString SettingsGroup::title() const { return title_->text(); }

void SettingsGroup::setExpanded(bool expanded) {
    // Asking for the state already shown does nothing, so listeners hear real changes only.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    body_->setVisible(expanded);
    showChevron();
    emit expandedChanged(expanded);
}

void SettingsGroup::paintIcon() {
    const qreal dpr = devicePixelRatioF();
    const QColor primary = currentTheme().scheme.primary;
    // Sized in device pixels but painted in logical ones: at a ratio of 1.5 the 36 box holds 54
    // pixels and stays sharp.
    QPixmap box(QSize(kIconBox, kIconBox) * dpr);
    box.setDevicePixelRatio(dpr);
    box.fill(Qt::transparent);
    QPainter p(&box);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = primary;
    tint.setAlphaF(0.12);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, kIconBox, kIconBox), 10, 10);
    p.fillPath(square, tint);
    const QPixmap glyph = materialIconPixmap(iconName_, kIconSize, primary, dpr);
    // Centres the glyph: (36 - 20) / 2 leaves 8 on each side.
    const int at = (kIconBox - kIconSize) / 2;
    p.drawPixmap(QPointF(at, at), glyph);
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    icon_->setPixmap(box);
}

void SettingsGroup::showChevron() {
    const QColor colour = currentTheme().scheme.onSurfaceVariant;
    chevron_->setPixmap(materialIconPixmap(expanded_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                           colour, devicePixelRatioF()));
}

void SettingsGroup::changeEvent(QEvent* event) {
    // A pixmap keeps the colours it was painted with, so a new theme shows only after both are
    // redrawn.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        paintIcon();
        showChevron();
    }
    QFrame::changeEvent(event);
}

}  // namespace vantrel
