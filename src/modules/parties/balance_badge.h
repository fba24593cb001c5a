#pragma once
// A party's balance as the list and the details sheet show it: "settled" in a pill at 0, else the
// amount without its sign and, under it, who owes whom, in the warning colour when the balance is
// above 0 and the ok colour below.

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "l10n/l10n.h"

class QLabel;

namespace vantrel {

class MoneyText;
class Pill;

struct BadgeLook {
    bool settled = true;
    int64_t amount = 0;  // |balance|
    QString caption;     // "settled", "owes you" or "you owe"
    QColor color;
};

// For a customer a positive balance is what the customer owes the shop; for a supplier what the
// shop owes the supplier.
BadgeLook badgeLook(const L& l, int64_t balance, bool isCustomer);

class BalanceBadge : public QWidget {
    Q_OBJECT
public:
    BalanceBadge(bool isCustomer, bool large, QWidget* parent = nullptr);

    void setBalance(int64_t balance);
    int64_t balance() const { return balance_; }
    const BadgeLook& look() const { return look_; }
    // What shows: the pill's text, or the amount and its caption.
    QString shownText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    bool isCustomer_;
    bool large_;
    int64_t balance_ = 0;
    BadgeLook look_;
    Pill* pill_;
    MoneyText* amount_;
    QLabel* caption_;
};

}  // namespace vantrel
