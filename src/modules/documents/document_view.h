#pragma once
// The view of one saved document: its kind and number (left to right) with the status pill, the
// party, the lines, the totals and the note, and what can be done with it next (print, share,
// receive an order, invoice a quote, start a credit note, cancel). It shows the row it was given
// and does not follow later changes of it; a credit note shows the code and amount of the store
// credit given with it, with its slip to print again. Invoicing runs while the view stays: a
// refusal is said over it, an invoice made closes it with its notice on the window underneath. The
// credit note and cancelling close the view first and then run; their notices and failures show on
// the window underneath.

#include <QDialog>

#include <optional>
#include <utility>
#include <vector>

#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/vouchers.h"
#include "l10n/l10n.h"
#include "modules/documents/document_actions.h"

class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class DocStatus;
class DocumentLinesModel;
class MoneyText;
class PrintButton;
class ShareButton;

class DocumentView : public QDialog {
    Q_OBJECT
public:
    DocumentView(AppScope* scope, db::Document document, std::optional<QString> partyName, QWidget* parent = nullptr);

    const db::Document& document() const { return document_; }

    // --- what a test reads and drives ---
    // "Invoice FA-2026-0001" after a left-to-right mark (U+200E).
    QLabel* titleLabel() const { return title_; }
    DocStatus* statusPill() const { return pill_; }
    QLabel* partyLabel() const { return party_; }
    DocumentLinesModel* linesModel() const { return linesModel_; }
    QListView* linesView() const { return linesView_; }
    bool linesLoaded() const { return linesLoaded_; }
    struct TotalRow {
        QLabel* label;
        MoneyText* amount;
    };
    // The totals shown, top to bottom (excl. VAT and VAT only with VAT, stamp duty only with one).
    const std::vector<TotalRow>& totalRows() const { return totalRows_; }
    QLabel* noteLabel() const { return note_; }  // null without a note
    // A credit note's store credits, once read: "Store credit BA65452: 110 DA" and "Print the slip".
    std::vector<std::pair<QLabel*, QPushButton*>> storeCreditRows() const { return creditLabels_; }
    // The actions offered now, in order, and the button of one (null when not offered).
    std::vector<DocAction> shownActions() const;
    QPushButton* actionButton(DocAction action) const;
    PrintButton* printButton() const { return print_; }
    ShareButton* shareButton() const { return share_; }
    bool isBusy() const { return busy_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildContent(QVBoxLayout* column, QWidget* content);
    void buildActions(QVBoxLayout* outer);
    void showLines(std::vector<db::DocumentLine> lines);
    void showActions();
    void retranslate();
    void fitHeight();
    // Every action button, "Close" last, and the width of those offered now side by side.
    std::vector<QPushButton*> actionButtons() const;
    int actionsWidth() const;
    // The program's own window: the one under every sheet the view may be opened from.
    const QWidget* programWindow() const;
    void alignNote();
    void setBusy(bool busy);
    void showStoreCredits(std::vector<db::Voucher> vouchers);
    void retranslateStoreCredits();

    void receive();
    void convert();
    void startCreditNoteFromView();
    void cancelDocument();
    // The window under the view, where notices go once the view is closed.
    QWidget* host() const;

    AppScope* scope_;
    db::Document document_;
    std::optional<QString> partyName_;
    bool linesLoaded_ = false;
    bool busy_ = false;

    QLabel* title_ = nullptr;
    DocStatus* pill_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* party_ = nullptr;
    DocumentLinesModel* linesModel_ = nullptr;
    QListView* linesView_ = nullptr;
    std::vector<TotalRow> totalRows_;
    std::vector<const Text*> totalTexts_;  // the wording of each total row, for a change of language
    TotalRow shippingRow_{};  // among totalRows_; shown when the document holds delivery fees
    QLabel* note_ = nullptr;
    QWidget* credits_ = nullptr;
    std::vector<db::Voucher> vouchers_;
    std::vector<std::pair<QLabel*, QPushButton*>> creditLabels_;
    QWidget* actions_ = nullptr;  // every action but "Close", wrapping in a narrow window
    PrintButton* print_ = nullptr;
    ShareButton* share_ = nullptr;
    QPushButton* receive_ = nullptr;
    QPushButton* convert_ = nullptr;
    QPushButton* creditNote_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Opens the view of `document` over `context`'s window, window-modal, and returns at once. The
// party's name is shown as given; none shows the walk-in customer.
DocumentView* showDocument(QWidget* context, AppScope* scope, const db::Document& document,
                           const std::optional<QString>& partyName);

}  // namespace vantrel
