#pragma once
// Records a received batch: the product (active ones, narrowed as typed), the batch number, the
// expiry date, the quantity, and whether the quantity also enters the stock (off when a purchase
// already entered it).

#include <QDate>
#include <QDialog>
#include <QPointer>

#include <optional>

class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

class AppScope;

class ReceiveBatchDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFormWidth = 440;

    // Over `context`'s window; deleted when closed.
    ReceiveBatchDialog(AppScope* scope, QWidget* context);

    QComboBox* productPicker() const { return product_; }
    QLineEdit* batchField() const { return batchNo_; }
    QLabel* batchError() const { return batchError_; }
    // Read-only, showing the chosen date; a click (or its calendar icon) opens the picker.
    QLineEdit* expiryField() const { return expiryField_; }
    QLineEdit* quantityField() const { return qty_; }
    QLabel* quantityError() const { return qtyError_; }
    QCheckBox* addToStockSwitch() const { return addStock_; }
    QPushButton* saveButton() const { return save_; }

    std::optional<QDate> expiry() const { return expiry_; }
    void setExpiry(const QDate& date);
    // The chosen product's id: the entry whose name is the picker's text.
    std::optional<QString> productId() const;

    // The expiry dates offered, counted from `today`: a year back to 1 January fifteen years on.
    static QDate earliestExpiry(const QDate& today) { return today.addDays(-365); }
    static QDate latestExpiry(const QDate& today) { return QDate(today.year() + 15, 1, 1); }

    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offerProducts();
    void pickExpiry();
    bool validateFields();

    AppScope* scope_;
    QPointer<QWidget> context_;
    QComboBox* product_;
    QCompleter* completer_;
    QLineEdit* batchNo_;
    QLabel* batchError_;
    QLineEdit* expiryField_;
    QLineEdit* qty_;
    QLabel* qtyError_;
    QCheckBox* addStock_;
    QPushButton* save_;
    std::optional<QDate> expiry_;
};

// Opens the dialog over `context` (the screen's "Receive a batch" and its new-item key).
ReceiveBatchDialog* showReceiveBatch(AppScope* scope, QWidget* context);

}  // namespace vantrel
