/*
 * Shows a signed balance as words and colour. badgeLook() decides the look from the balance and
 * the kind of party, and refresh() copies it into either the pill or the amount with its caption,
 * hiding the other. The constructor, setBalance() and language or palette changes go through
 * refresh(), so the stored look and the widgets stay in step.
 */
#include "modules/parties/balance_badge.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/scaled_font.h"
#include "core/money/money_text.h"
#include "l10n/parties_texts.h"

namespace vantrel {

BadgeLook badgeLook(const L& l, int64_t balance, bool isCustomer) {
    const AppColors& colors = appColors();
    BadgeLook look;
    if (balance == 0) {
        look.caption = l(texts::partySettled);
        look.color = colors.ok;
        return look;
    }
    look.settled = false;
    // INT64_MIN has no positive twin; a balance that large is not a shop's.
    look.amount = balance > 0 ? balance : (balance == INT64_MIN ? INT64_MAX : -balance);
    // The sign means opposite things for the two kinds. A customer at 500 gives true == true, so
    // they owe; a supplier at 500 gives true == false, so you owe; a supplier at -500 gives false
    // == false, so they owe.
    const bool theyOwe = (balance > 0) == isCustomer;
    look.caption = l(theyOwe ? texts::partyOwesYou : texts::partyYouOwe);
    look.color = balance > 0 ? colors.warning : colors.ok;
    return look;
}

BalanceBadge::BalanceBadge(bool isCustomer, bool large, QWidget* parent)
    : QWidget(parent), isCustomer_(isCustomer), large_(large) {
    setObjectName(QStringLiteral("balanceBadge"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pill_ = new Pill(QString(), QColor(), this);
    amount_ = new MoneyText(0, this);
    amount_->setObjectName(QStringLiteral("badgeAmount"));
    QFont f = amount_->font();
    f.setWeight(QFont::ExtraBold);
    amount_->setFont(scaledFont(f, large_ ? 1.5 : 1.1));
    caption_ = plainLabel(QString(), TextStyle::BodySmall, this);
    caption_->setObjectName(QStringLiteral("badgeCaption"));
    for (QWidget* w : {static_cast<QWidget*>(pill_), static_cast<QWidget*>(amount_), static_cast<QWidget*>(caption_)})
        column->addWidget(w, 0, Qt::AlignTrailing);
    refresh();
}

void BalanceBadge::setBalance(int64_t balance) {
    balance_ = balance;
    refresh();
}

// Reads the stored look and not the widgets' visibility, so the answer also holds while the badge
// itself is hidden.
QString BalanceBadge::shownText() const {
    return look_.settled ? pill_->text() : formatMoney(look_.amount) + QLatin1Char(' ') + caption_->text();
}

void BalanceBadge::refresh() {
    look_ = badgeLook(currentL(), balance_, isCustomer_);
    pill_->setVisible(look_.settled);
    amount_->setVisible(!look_.settled);
    caption_->setVisible(!look_.settled);
    if (look_.settled) {
        pill_->setText(look_.caption);
        pill_->setColor(look_.color);
    } else {
        amount_->setAmount(look_.amount);
        amount_->setColor(look_.color);
        caption_->setText(look_.caption);
        caption_->setStyleSheet(QStringLiteral("color: %1;").arg(look_.color.name(QColor::HexArgb)));
    }
}

void BalanceBadge::changeEvent(QEvent* event) {
    // The look holds finished text and colours, so both kinds of change need it worked out again
    // from the kept balance.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refresh();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
