#pragma once
// The strip of parked carts above the cart lines: one chip per held sale ("Customer 2 · 350 DA");
// a chip resumes its sale, its delete mark deletes it after a confirmation. Takes no space while
// nothing is held.

#include <QScrollArea>

#include "app/sales/held_sales.h"
#include "l10n/l10n.h"

class QHBoxLayout;
class QToolButton;

namespace vantrel {

class HeldBar : public QScrollArea {
    Q_OBJECT
public:
    // `lookup` finds the products of a resumed sale (the till's live list).
    HeldBar(AppScope* scope, HeldSales::ProductLookup lookup, QWidget* parent = nullptr);

    // The chip and delete mark of each held sale, in list order.
    QList<QToolButton*> chips() const { return chips_; }
    QList<QToolButton*> deleteMarks() const { return deletes_; }
    // The chip's text: "Customer " + n + " · " + the total between U+2066 and U+2069.
    static QString chipText(const L& l, const HeldSale& sale);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    AppScope* scope_;
    HeldSales& held_;
    HeldSales::ProductLookup lookup_;
    QWidget* strip_;
    QHBoxLayout* row_;
    QList<QToolButton*> chips_;
    QList<QToolButton*> deletes_;
};

}  // namespace vantrel
