#pragma once
// The payment of a sale: one method or several, on credit to a customer, partly by voucher, with
// cash rounding; records it in one checkout, plays "pay", prints the ticket when the store asks,
// and shows the finished sale until "New sale". Once the sale is recorded any way of closing the
// dialog yields it, so the caller never keeps a cart that was already sold; while the checkout
// runs the dialog cannot be closed.

#include "app/sales/pay_dialog.h"
#include "core/db/tables/documents.h"
#include "core/print/printer_dispatch.h"

#include <QDialog>
#include <QFuture>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class GrowingRows;
class MoneyField;
class MoneyText;

class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDialog(AppScope* scope, PayDialog input, QWidget* parent = nullptr);

    // The recorded sale, once there is one.
    const std::optional<db::Document>& recorded() const { return done_; }
    bool isBusy() const { return busy_; }
    int64_t due() const { return total_ - rounding(); }

    // --- what a test drives and reads ---
    QComboBox* customerBox() const { return customer_; }
    QLabel* creditWarning() const { return warning_; }
    QComboBox* methodBox() const { return method_; }
    QCheckBox* creditSwitch() const { return credit_; }
    MoneyField* receivedField() const { return received_; }
    MoneyText* dueText() const { return dueText_; }
    MoneyText* changeText() const { return changeText_; }
    QWidget* changeRow() const { return changeRow_; }
    QPushButton* severalButton() const { return several_; }
    struct SplitRow {
        QComboBox* method;
        MoneyField* amount;
    };
    const std::vector<SplitRow>& splitRows() const { return splits_; }
    QLineEdit* voucherCodeEdit() const { return voucherCode_; }
    QPushButton* addMethodButton() const { return addMethod_; }
    GrowingRows* splitRowsArea() const { return splitRows_; }
    MoneyText* leftToPayText() const { return leftText_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    QStackedWidget* pages() const { return pages_; }
    MoneyText* doneTotalText() const { return doneTotal_; }
    MoneyText* doneChangeText() const { return doneChange_; }
    QWidget* doneChangeRow() const { return doneChangeRow_; }
    QPushButton* ticketButton() const { return ticket_; }
    QPushButton* a4Button() const { return a4_; }
    QToolButton* savePdfButton() const { return savePdf_; }
    QPushButton* newSaleButton() const { return newSale_; }

public slots:
    void reject() override;

private:
    void buildEntry(QWidget* page);
    void buildDone(QWidget* page);
    void fillCustomers();
    void refresh();
    void enterSplit(std::vector<std::pair<QString, int64_t>> rows);
    QWidget* addSplitRow(const QString& method, const QString& amountText);
    void onCreditToggled(bool on);
    void onEnter();
    void confirm();
    // The sale as the fields read, once checked.
    Sale typedSale() const;
    void checkout(Sale sale, int64_t change);
    void onRecorded(const db::Document& document, int64_t change);
    void showDonePage();
    void showFailure(std::exception_ptr error);
    void print(QFuture<void> operation);
    void setBusy(bool busy);

    bool isSplit() const { return !splits_.empty(); }
    bool isCredit() const { return creditOn_; }
    QString method() const;
    int64_t paid() const;
    int64_t splitSum() const;
    bool usesVoucher() const;
    int64_t rounding() const;
    bool canConfirm() const;
    bool amountsValid();

    AppScope* scope_;
    PayDialog input_;
    PrintContext print_;
    int64_t total_;
    std::optional<QString> customerId_;
    bool creditOn_ = false;
    bool busy_ = false;
    std::optional<db::Document> done_;
    int64_t change_ = 0;

    QStackedWidget* pages_ = nullptr;
    MoneyText* dueText_ = nullptr;
    QComboBox* customer_ = nullptr;
    QLabel* warning_ = nullptr;
    QWidget* single_ = nullptr;
    QComboBox* method_ = nullptr;
    QCheckBox* credit_ = nullptr;
    MoneyField* received_ = nullptr;
    QWidget* changeRow_ = nullptr;
    MoneyText* changeText_ = nullptr;
    QPushButton* several_ = nullptr;
    QWidget* split_ = nullptr;
    GrowingRows* splitRows_ = nullptr;
    QVBoxLayout* splitBox_ = nullptr;
    std::vector<SplitRow> splits_;
    QLineEdit* voucherCode_ = nullptr;
    QPushButton* addMethod_ = nullptr;
    QLabel* leftLabel_ = nullptr;
    MoneyText* leftText_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
    MoneyText* doneTotal_ = nullptr;
    QWidget* doneChangeRow_ = nullptr;
    MoneyText* doneChange_ = nullptr;
    QPushButton* ticket_ = nullptr;
    QPushButton* a4_ = nullptr;
    QToolButton* savePdf_ = nullptr;
    QPushButton* newSale_ = nullptr;
};

// Opens the payment dialog (modal, not blocking). The future yields the recorded receipt when the
// dialog closes after a sale, and none when it closes without one.
QFuture<std::optional<db::Document>> showPaymentDialog(QWidget* context, AppScope* scope, PayDialog input);

}  // namespace vantrel
