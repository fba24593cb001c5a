#pragma once
// The till's view of the sale: the customer chip and the number of lines, the held-sales strip,
// one row per cart line (name and price opening the line editor, minus, quantity, plus, line
// total), the sale discount, the optional calculator pad, the total and "Pay". It shows the shared
// cart and changes it only through the cart's operations.

#include <QFrame>

#include <functional>

#include "app/sales/held_sales.h"
#include "core/services/shop_types.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class CalculatorPad;
class ElidedLabel;
class EmptyState;
class HeldBar;
class MoneyText;

class CartLineRow : public QFrame {
    Q_OBJECT
public:
    CartLineRow(QWidget* parent = nullptr);
    void setLine(int index, const CartLine& line);

    QPushButton* nameButton() const { return name_; }
    ElidedLabel* nameLabel() const { return nameText_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* qtyLabel() const { return qty_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* priceLabel() const { return price_; }

signals:
    void editRequested(int index);
    void minusRequested(int index);
    void plusRequested(int index);

private:
    int index_ = 0;
    QPushButton* name_;
    ElidedLabel* nameText_;
    QLabel* price_;
    QToolButton* minus_;
    QLabel* qty_;
    QToolButton* plus_;
    QLabel* total_;
};

class CartPanel : public QFrame {
    Q_OBJECT
public:
    // The line list always has room for this many rows; the calculator pad folds to make it.
    static constexpr int kMinLines = 4;

    CartPanel(AppScope* scope, HeldSales::ProductLookup lookup, QWidget* parent = nullptr);

    void setOnPay(std::function<void()> onPay) { onPay_ = std::move(onPay); }
    // Whether the till wants the calculator pad here (shown only on windows at least 720 high).
    void setWithCalculator(bool on);

    QPushButton* customerChip() const { return customer_; }
    QLabel* countLabel() const { return count_; }
    HeldBar* heldBar() const { return held_; }
    QPushButton* discountButton() const { return discount_; }
    QPushButton* payButton() const { return pay_; }
    MoneyText* totalText() const { return total_; }
    CalculatorPad* calculator() const { return pad_; }
    // The line list (or the empty cart's notice).
    QStackedWidget* linesView() const { return body_; }
    QList<CartLineRow*> rows() const;

    // The minus button of a line: one step down, asking why when that removes the line.
    void stepDown(int index);
    void stepUp(int index);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void retranslate();
    void placeCalculator();
    // The height of one line row in the current font and style.
    int lineHeight() const;
    void keepLinesRoom();

    AppScope* scope_;
    std::function<void()> onPay_;
    bool withCalculator_ = false;
    mutable int lineHeight_ = 0;
    QPushButton* customer_;
    QLabel* count_;
    HeldBar* held_;
    QStackedWidget* body_;
    EmptyState* empty_;
    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    QList<CartLineRow*> rows_;
    QPushButton* discount_;
    QVBoxLayout* padSlot_;
    CalculatorPad* pad_ = nullptr;
    QLabel* totalTitle_;
    MoneyText* total_;
    QPushButton* pay_;
};

}  // namespace vantrel
