#pragma once
// The till's options in the group "Checkout & printing": the automatic receipt, the cashiers'
// discount limit, and touch mode, the calculator, product boxes, cash rounding and scale labels.

#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace vantrel {

class AppScope;

// "Print the receipt automatically after each sale" ("auto_print_receipt", off unless "1").
class AutoReceiptSwitch : public QWidget {
    Q_OBJECT
public:
    explicit AutoReceiptSwitch(AppScope* scope, QWidget* parent = nullptr);
};

// The most a cashier without the discount right may give, in percent: a typed setting, stored when
// the typing ends and only as a whole percentage from 0 to 100; anything else is said under the
// row and writes nothing (the field keeps what was typed), and a cleared field shows the stored
// limit again.
class DiscountLimitRow : public QWidget {
    Q_OBJECT
public:
    explicit DiscountLimitRow(AppScope* scope, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }

private:
    QLineEdit* field_;
};

// The limit to store for the typed text: a whole percentage from 0 to 100 ("25", "25 %"); none for
// blank and for any text the field refuses ("1.5", "-5", "150").
std::optional<int> discountLimitFromText(const QString& typed);

class CheckoutOptions : public QWidget {
    Q_OBJECT
public:
    explicit CheckoutOptions(AppScope* scope, QWidget* parent = nullptr);
};

}  // namespace vantrel
