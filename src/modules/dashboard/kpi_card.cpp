/*
 * Lays the card out once in the constructor, which also settles whether the value is an amount or
 * a whole number. After that, calls only change the texts, the value or the colour. The icon and
 * its tinted square are drawn by one step, run at construction, on a new colour and on a palette
 * change.
 */
#include "modules/dashboard/kpi_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "core/money/money_text.h"

namespace vantrel {

namespace {
constexpr int kSquare = 44;
constexpr int kIcon = 24;

QFont valueFont(QFont f) {
    f.setPointSizeF(22);
    f.setWeight(QFont::ExtraBold);
    return f;
}
}  // namespace

// Exactly one of money_ and number_ is created here; the other stays null, and setValue and
// valueText choose by that.
KpiCard::KpiCard(const QString& icon, bool money, QWidget* parent) : QFrame(parent), icon_(icon) {
    setProperty("card", true);
    // The width hint is ignored, so a long amount cannot push the card wider; the surrounding
    // layout decides the width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    iconBox_ = new QLabel(this);
    iconBox_->setFixedSize(kSquare, kSquare);
    iconBox_->setAlignment(Qt::AlignCenter);
    row->addWidget(iconBox_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    label_ = plainLabel(QString(), TextStyle::FieldLabel, this);
    texts->addWidget(label_);
    if (money) {
        money_ = new MoneyText(0, this);
        money_->setFont(valueFont(money_->font()));
        texts->addWidget(money_, 0, Qt::AlignLeading);
    } else {
        number_ = plainLabel(QStringLiteral("0"), this);
        number_->setFont(valueFont(number_->font()));
        texts->addWidget(number_, 0, Qt::AlignLeading);
    }
    row->addLayout(texts, 1);
    color_ = currentTheme().scheme.primary;
    paintIcon();
}

void KpiCard::setLabel(const QString& label) { label_->setText(label); }

QString KpiCard::label() const { return label_->text(); }

void KpiCard::setColor(const QColor& color) {
    // An unchanged colour skips the new style sheet and pixmap.
    if (color == color_) return;
    color_ = color;
    paintIcon();
}

void KpiCard::setValue(int64_t value) {
    value_ = value;
    if (money_) money_->setAmount(value);
    if (number_) number_->setText(QString::number(value));
}

// An amount is formatted again from value_, while a whole number is read back from its label,
// which starts at "0".
QString KpiCard::valueText() const { return money_ ? formatMoney(value_) : number_->text(); }

void KpiCard::paintIcon() {
    // HexArgb writes the alpha first, as #AARRGGBB. The default name form has no alpha and would
    // give a solid square.
    iconBox_->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 12px;")
                                .arg(withOpacity(color_, 0.14).name(QColor::HexArgb)));
    iconBox_->setPixmap(materialIconPixmap(icon_, kIcon, color_, devicePixelRatioF()));
}

void KpiCard::changeEvent(QEvent* event) {
    // The repaint uses the stored color_; the theme's primary colour is read only at construction.
    if (event->type() == QEvent::PaletteChange) paintIcon();
    QFrame::changeEvent(event);
}

}  // namespace vantrel
