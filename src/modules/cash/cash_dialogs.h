#pragma once
// The dialogs of the cash register: the opening float, cash put in or taken out, and the closing
// count. Each answers once it is closed; a cancelled or dismissed dialog answers none.

#include <QDialog>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace vantrel {

class MoneyField;
class MoneyText;

// The float to open with: the typed amount, 0 when it cannot be read; none when cancelled.
// Enter in the field confirms.
QFuture<std::optional<int64_t>> askOpeningFloat(QWidget* context);

struct CashMove {
    int64_t amount = 0;             // above 0
    std::optional<QString> reason;  // trimmed, none when empty
};
// Cash in (`in`) or out: a blank or 0 amount keeps the dialog open with its error under the
// field; none when cancelled.
QFuture<std::optional<CashMove>> askCashMove(QWidget* context, bool in);

// The closing count: the expected cash as it changes while the dialog is open, the difference and
// the closing button only while the counted field can be read, and a warning for held sales.
class CloseRegisterDialog : public QDialog {
    Q_OBJECT
public:
    CloseRegisterDialog(int heldSales, int64_t expected, QWidget* parent);

    void setExpected(int64_t expected);
    MoneyField* countedField() const { return counted_; }
    QPushButton* closeButton() const { return ok_; }
    QLabel* heldWarning() const { return held_; }
    // The counted amount when the field can be read.
    std::optional<int64_t> counted() const;
    bool showsDifference() const;
    MoneyText* difference() const { return difference_; }
    MoneyText* expected() const { return expectedText_; }

private:
    void refresh();

    int64_t expected_;
    QLabel* held_ = nullptr;
    MoneyText* expectedText_;
    MoneyField* counted_;
    QWidget* differenceRow_;
    MoneyText* difference_;
    QPushButton* ok_;
};

}  // namespace vantrel
