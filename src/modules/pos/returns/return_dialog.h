#pragma once
// Goods brought back: finds the sale by its receipt or invoice number, lets the cashier choose
// how much of each line comes back (a step of one unit or the rest, or a quantity typed as the
// till takes a weight; goods counted in whole units) up to what is left to return, and records one credit note. Its value first comes off
// what the customer still owes on the sale; the rest is the refund: cash paid out, a store-credit
// voucher printed on a slip, or an exchange whose voucher waits in the cart for the next payment. The credit note and its voucher are stored together or
// not at all, and the dialog cannot be closed while they are being saved.

#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/services/document_service.h"
#include "modules/pos/returns/return_lookup.h"

#include <QDialog>
#include <QFuture>
#include <QSet>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class GrowingRows;
class MoneyText;

enum class Refund { cash, credit, exchange };

class ReturnDialog : public QDialog {
    Q_OBJECT
public:
    ReturnDialog(AppScope* scope, std::optional<QString> number, QWidget* parent = nullptr);
    ~ReturnDialog() override;

    // Runs the lookup of the number field.
    void find();
    // Looks the sale up by its id when the dialog shows, instead of a number (the sale's own
    // "Credit note" button: its number may be another PC's too).
    void openSale(const QString& saleId);
    bool isBusy() const { return busy_; }
    const std::optional<db::Document>& sale() const { return sale_; }
    // What the customer paid for the chosen pieces: each line net of its own discount and of its
    // share of the sale's discount, after what earlier returns of the sale already paid back.
    int64_t value() const;

    // --- what a test drives and reads ---
    QLineEdit* numberEdit() const { return number_; }
    GrowingRows* scrollArea() const { return scroll_; }
    QPushButton* findButton() const { return find_; }
    QLabel* saleLabel() const { return saleLabel_; }
    // Says that the sale looked up was cancelled and nothing is left to return; hidden otherwise.
    QLabel* cancelledLabel() const { return cancelledLabel_; }
    // The sales of one number to choose from (shown only when several carry it).
    QWidget* choiceBox() const { return choiceBox_; }
    struct LineRow {
        QToolButton* minus;
        QLineEdit* qty;  // the quantity to return: stepped or typed
        QLabel* left;    // "/ 1,75": what is left to return of the line
        QToolButton* plus;
    };
    const std::vector<LineRow>& lineRows() const { return rows_; }
    MoneyText* totalText() const { return total_; }
    // Why a typed quantity cannot come back (more than is left on its line, a minus, no quantity at
    // all); hidden otherwise.
    QLabel* qtyErrorLabel() const { return qtyError_; }
    // Shown while the customer owes something on the sale: what comes off it, and what is paid back.
    MoneyText* offDebtText() const { return offDebt_; }
    MoneyText* payBackText() const { return payBack_; }
    QRadioButton* refundButton(Refund refund) const;
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSale(std::optional<db::Document> sale, std::vector<db::DocumentLine> lines, ReturnHistory before,
                  std::vector<bool> wholeUnits = {});
    // Several sales carry the number looked up: one button each, none taken until one is clicked.
    void showChoices(const std::vector<db::Document>& choices);
    void take(QFuture<ReturnLookup> lookup);
    int64_t available(std::size_t line) const;
    // The most of the line that can come back now: what is left, in whole units for goods counted.
    int64_t mostBack(std::size_t line) const;
    bool inWholeUnits(std::size_t line) const;
    void typed(std::size_t line, const QString& text);
    // Enter in a line's quantity, or the field left.
    void typingEnded(std::size_t line);
    // Why the line's typed quantity cannot come back, in the view's language; none when it can.
    std::optional<QString> lineRefusal(std::size_t line) const;
    void showQtyRefusal();
    // Whether the line's typed quantity reads as more than is left of it to return.
    bool aboveLeft(std::size_t line) const;
    void refresh();
    void confirm();
    void finish(const CreditNote& note, Refund refund);
    // A credit note of no sale may belong to the sale: asks where it was made (after the right to
    // decide it is checked), then confirms again with the answer, or, tied to this sale, shows what
    // is left of the sale to return.
    void askAboutCreditNotes(const CreditNoteQuestionException& question);
    // The sale looked up was cancelled: said in the dialog, by its number (empty: hidden).
    void showCancelled(const QString& number);

    AppScope* scope_;
    bool lookupOnShow_;
    std::optional<QString> saleOnShow_;
    bool busy_ = false;
    int lookups_ = 0;  // a later lookup wins over an earlier one still under way
    std::optional<db::Document> sale_;
    std::vector<db::DocumentLine> lines_;
    ReturnHistory before_;
    std::vector<int64_t> returned_;  // per line of the sale, what came back before
    std::vector<bool> wholeUnits_;  // per line of the sale, whether it comes back in whole units only
    QtyByLine chosen_;
    CreditNoteAnswers answers_;  // given for the sale shown, sent with each confirmation
    std::optional<QString> answeredBy_;  // who gave them (the manager who approved them)
    QtyByLine keepChosen_;  // chosen before a tie, kept when the sale is shown again
    QSet<QString> unreadable_;  // lines whose typed quantity is not one that can come back
    QSet<QString> typingEnded_;  // of those, the lines whose typing ended (Enter, the field left)

    GrowingRows* scroll_ = nullptr;
    QLineEdit* number_ = nullptr;
    QPushButton* find_ = nullptr;
    QWidget* choiceBox_ = nullptr;
    QVBoxLayout* choiceList_ = nullptr;
    QWidget* saleBox_ = nullptr;
    QLabel* saleLabel_ = nullptr;
    QLabel* cancelledLabel_ = nullptr;
    QVBoxLayout* linesBox_ = nullptr;
    std::vector<LineRow> rows_;
    MoneyText* total_ = nullptr;
    QLabel* qtyError_ = nullptr;
    QWidget* settleBox_ = nullptr;
    MoneyText* offDebt_ = nullptr;
    MoneyText* payBack_ = nullptr;
    QRadioButton* cash_ = nullptr;
    QRadioButton* credit_ = nullptr;
    QRadioButton* exchange_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

// Opens the return dialog (modal, not blocking) and looks `number` up at once when given; the
// future finishes when it closes.
QFuture<void> showReturnDialog(QWidget* context, AppScope* scope, std::optional<QString> number = std::nullopt);
// Opens it on the sale with this id (a sale's own "Credit note" button).
QFuture<void> showReturnDialogForSale(QWidget* context, AppScope* scope, const QString& saleId);
// Gives the scope its returnOpener.
void registerReturnOpener(AppScope* scope);

}  // namespace vantrel
