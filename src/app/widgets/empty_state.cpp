/*
 * Lays out an icon, a sentence and an optional button in one column, with a stretch above and
 * below to keep them in the middle. The icon is a pixmap with its colour baked in, so it is drawn
 * at construction and again on a palette change.
 */
#include "app/widgets/empty_state.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/widgets/labels.h"

namespace vantrel {

namespace {
constexpr int kIconSize = 56;
}

EmptyState::EmptyState(const QString& icon, const QString& text, QPushButton* action, QWidget* parent)
    : QWidget(parent), iconName_(icon), action_(action) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(0);
    layout->addStretch(1);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("emptyStateIcon"));
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setFixedHeight(kIconSize);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    text_ = plainLabel(text, TextStyle::BodyLarge, this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    // Without an action the gap is left out too, so icon and text stay centred with no empty space
    // under them.
    if (action_ != nullptr) {
        layout->addSpacing(20);
        layout->addWidget(action_, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    paintIcon();
}

QString EmptyState::text() const { return text_->text(); }
void EmptyState::setText(const QString& text) { text_->setText(text); }

void EmptyState::paintIcon() {
    const QColor color = withOpacity(currentTheme().scheme.primary, 0.6);
    icon_->setPixmap(materialIconPixmap(iconName_, kIconSize, color, devicePixelRatioF()));
}

void EmptyState::changeEvent(QEvent* event) {
    // The base class still gets the event afterwards, whatever its type.
    if (event->type() == QEvent::PaletteChange) paintIcon();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
