/*
 * Builds a card out of an icon box, a label, a figure and a line, all made in the constructor and
 * then only refilled by the setters. The kind given at the start decides which class the figure
 * is, and setValue counts on that choice. The icon is a picture painted from icon_ and color_, so
 * whatever changes either of them, or the palette, goes through paintIcon.
 */
#include "app/widgets/figure_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/widgets/figure_text.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/reading_side.h"
#include "app/widgets/scaled_font.h"

namespace vantrel {

namespace {
constexpr int kSquare = 44;
constexpr int kIcon = 24;
// The figure in type twice the text's size, and where room is short down to three quarters of that
// before its grid takes fewer columns.
constexpr qreal kFigureSize = 2.0;
constexpr qreal kSmallestFigure = 0.75;
}  // namespace

FigureCard::FigureCard(Kind kind, QWidget* parent) : QFrame(parent), kind_(kind) {
    setProperty("card", true);
    // As tall as the tallest card of its row in a grid.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    iconBox_ = new QLabel(this);
    iconBox_->setFixedSize(kSquare, kSquare);
    iconBox_->setAlignment(Qt::AlignCenter);
    iconBox_->hide();
    row->addWidget(iconBox_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    label_ = plainLabel(QString(), TextStyle::FieldLabel, this);
    label_->setObjectName(QStringLiteral("figureLabel"));
    alignToReadingSide(label_);
    texts->addWidget(label_);
    // Must agree with setValue, which casts figure_ to MoneyText for an Amount.
    figure_ = kind == Kind::Amount ? new MoneyText(0, this) : new FigureText(QStringLiteral("0"), this);
    figure_->setObjectName(QStringLiteral("figureValue"));
    QFont large = scaledFont(figure_->font(), kFigureSize);
    large.setWeight(QFont::ExtraBold);
    figure_->setFont(large);
    // Counted from the enlarged font: 2.0 × 0.75 lets the card ask the width of a figure at 1.5
    // times the text's size.
    figure_->setSmallestScale(kSmallestFigure);
    texts->addWidget(figure_);
    line_ = plainLabel(QString(), TextStyle::BodySmall, this);
    line_->setObjectName(QStringLiteral("figureLine"));
    alignToReadingSide(line_);
    line_->hide();
    texts->addWidget(line_);
    // Takes up the extra height when the grid makes the card taller than its texts, keeping them
    // at the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    // Set directly, as there is no icon to paint yet.
    color_ = currentTheme().scheme.primary;
}

void FigureCard::setIcon(const QString& icon) {
    icon_ = icon;
    iconBox_->setVisible(!icon_.isEmpty());
    // With an empty name this paints nothing; the old picture stays in the hidden box.
    paintIcon();
}

void FigureCard::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    paintIcon();
}

void FigureCard::setFigureColor(const QColor& color) { figure_->setColor(color); }

void FigureCard::setLabel(const QString& label) { label_->setText(label); }

QString FigureCard::label() const { return label_->text(); }

void FigureCard::setValue(int64_t value) {
    value_ = value;
    if (kind_ == Kind::Amount) {
        static_cast<MoneyText*>(figure_)->setAmount(value);
    } else {
        figure_->setText(QString::number(value));
        figure_->updateGeometry();
    }
}

QString FigureCard::valueText() const { return figure_->text(); }

void FigureCard::setLine(const QString& line) {
    line_->setText(line);
    line_->setVisible(!line.isEmpty());
}

QString FigureCard::line() const { return line_->text(); }

void FigureCard::paintIcon() {
    if (icon_.isEmpty()) return;
    // HexArgb writes the opacity into the colour's name; the plain form would drop it and give a
    // solid square.
    iconBox_->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 12px;")
                                .arg(withOpacity(color_, 0.14).name(QColor::HexArgb)));
    iconBox_->setPixmap(materialIconPixmap(icon_, kIcon, color_, devicePixelRatioF()));
}

void FigureCard::changeEvent(QEvent* event) {
    // color_ is not read again from the theme here; a new colour comes through setColor.
    if (event->type() == QEvent::PaletteChange) paintIcon();
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Aligned again here because the constructor's alignment was made for the direction of
        // that moment.
        alignToReadingSide(label_);
        alignToReadingSide(line_);
    }
    QFrame::changeEvent(event);
}

}  // namespace vantrel
