#pragma once
// The document editor: the full-window page on which a new invoice, quote, pro-forma invoice,
// delivery note, credit note, purchase, purchase order or return to a supplier is written line by
// line and saved. Nothing is stored before Save; each save makes a new document through the
// document service, and the page closes with it.
//
//   continueOn(this, openDocumentEditor(this, scope, db::documentKinds::creditNote, sale.partyId, lines))
//       .then([](const std::optional<db::Document>& saved) { … });
//
// From a page 900 wide the lines scroll in the main area and the party, amounts, totals, payment,
// note and Save in a 380-wide column at the end side; below that one column shows the party, then
// the lines, then the rest.

#include <QFuture>
#include <QPromise>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/db/tables/documents.h"
#include "core/services/already_paid.h"
#include "core/services/doc_line.h"
#include "core/services/document_totals.h"
#include "core/services/listed_products.h"
#include "core/services/saved_step.h"
#include "modules/documents/editor/editor_kind.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class EditorRow;
class MoneyField;
class MoneyText;
class PartyModel;
class Section;

inline constexpr int kEditorWideWidth = 900;
inline constexpr int kEditorSideWidth = 380;

// Pushes the editor for `kind` over `context`'s window, with the party preselected and the lines
// prefilled; gives the saved document, or none when the user leaves without saving. `alsoInSave`
// commits or rolls back with the document (a failure of it is the save's failure); `alreadyPaid`
// is shown as paid toward it.
QFuture<std::optional<db::Document>> openDocumentEditor(QWidget* context, AppScope* scope, const QString& kind,
                                                        std::optional<QString> partyId = {},
                                                        std::vector<DocLine> lines = {}, SavedStep alsoInSave = {},
                                                        std::optional<AlreadyPaid> alreadyPaid = {});

class DocumentEditor : public QWidget {
    Q_OBJECT
public:
    DocumentEditor(AppScope* scope, const QString& kind, std::optional<QString> partyId = {},
                   std::vector<DocLine> lines = {}, QWidget* parent = nullptr);
    ~DocumentEditor() override;

    // The saved document once saved, none when the page goes without a save.
    QFuture<std::optional<db::Document>> result() const { return promise_->future(); }

    const EditorKind& kind() const { return kind_; }
    const std::optional<QString>& party() const { return party_; }
    bool isBusy() const { return busy_; }
    bool isWide() const { return wide_; }

    // The totals the preview shows now.
    DocumentTotals previewTotals() const { return totals_; }
    int64_t remaining() const;

    // Opens the product picker; the product picked is added (or its row gets one more piece).
    void addProduct();
    // A product from the catalogue: one more piece on its row, or a new row priced for the party.
    void addPicked(const ListedProduct& product);
    // A new line without product.
    void addFree();
    // Checks, then saves through the document service.
    void save();
    // The caller's work that commits or rolls back with the document, in the save's transaction.
    void setAlsoInSave(SavedStep step) { alsoInSave_ = std::move(step); }
    // What the party paid toward this document before (a repair job's deposit): shown as paid and
    // left out of what remains, while that party is chosen; Save then records only the rest.
    void setAlreadyPaid(std::optional<AlreadyPaid> paid);
    // The part of it that counts now (0 for another party or a kind that takes no payment).
    int64_t alreadyPaidNow() const;

    // --- what the user sees (tests, screenshots) ---
    const std::vector<EditorRow*>& rows() const { return rows_; }
    QComboBox* partyBox() const { return partyBox_; }
    QLabel* partyLabel() const { return partyLabel_; }
    QPushButton* addProductButton() const { return addProduct_; }
    QPushButton* addFreeButton() const { return addFree_; }
    MoneyField* discountField() const { return discount_; }
    MoneyField* shippingField() const { return shipping_; }
    QComboBox* termsBox() const { return terms_; }
    MoneyField* landingField() const { return landing_; }
    QComboBox* methodBox() const { return method_; }
    MoneyField* paidField() const { return paid_; }
    QPlainTextEdit* noteField() const { return note_; }
    QPushButton* saveButton() const { return save_; }
    QWidget* partySection() const { return partySection_; }
    QWidget* linesBlock() const { return linesBlock_; }
    QWidget* sideColumn() const;
    QWidget* salesSection() const;
    QWidget* landingSection() const;
    QWidget* paymentSection() const;
    QWidget* remainingRow() const { return remainingRow_; }
    QWidget* alreadyPaidRow() const { return alreadyPaidRow_; }
    // The words beside the total while it is past what one payment settles.
    QLabel* totalError() const { return totalError_; }
    // The totals rows shown, in order: label and amount text as on screen.
    std::vector<std::pair<QString, QString>> shownTotals() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TotalRow {
        QWidget* row = nullptr;
        QLabel* label = nullptr;
        MoneyText* amount = nullptr;
    };

    void buildPartySection();
    void buildLinesBlock();
    void buildRestBlock();
    TotalRow addTotalRow(QVBoxLayout* layout, bool large);
    void appendRow(const DocLine& line);
    void removeRow(EditorRow* row);
    void showParties();
    void rebuild();
    // Beside the total, the words of a total past what one payment settles, or none.
    void sayTotalBound();
    void relayout();
    void alignFooter();
    void retranslate();
    void setBusy(bool busy);
    // The lines Save stores: the rows with a quantity above 0 and a description, as last synced.
    std::vector<DocLine> linesToSave() const;
    void finish(std::optional<db::Document> saved);

    AppScope* scope_;
    EditorKind kind_;
    std::optional<QString> party_;
    std::vector<EditorRow*> rows_;
    QString methodKey_;
    std::optional<int> dueDays_;
    bool busy_ = false;
    bool wide_ = false;
    bool laidOut_ = false;
    DocumentTotals totals_;
    std::shared_ptr<QPromise<std::optional<db::Document>>> promise_;
    SavedStep alsoInSave_;
    std::optional<AlreadyPaid> alreadyPaid_;

    QScrollArea* mainScroll_;
    QScrollArea* sideScroll_;
    QGridLayout* root_ = nullptr;
    // Below the scrolled columns, always in view: the remaining amount and Save.
    QWidget* footer_ = nullptr;
    QVBoxLayout* mainColumn_;
    QVBoxLayout* sideColumn_;

    QWidget* partySection_ = nullptr;
    QLabel* partyLabel_ = nullptr;
    QComboBox* partyBox_ = nullptr;
    PartyModel* parties_ = nullptr;

    QWidget* linesBlock_ = nullptr;
    QLabel* itemsTitle_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QPushButton* addProduct_ = nullptr;
    QPushButton* addFree_ = nullptr;

    QWidget* restBlock_ = nullptr;
    Section* salesSection_ = nullptr;
    MoneyField* discount_ = nullptr;
    MoneyField* shipping_ = nullptr;
    QLabel* termsLabel_ = nullptr;
    QComboBox* terms_ = nullptr;
    Section* landingSection_ = nullptr;
    MoneyField* landing_ = nullptr;
    Section* totalsSection_ = nullptr;
    TotalRow exclVat_, vat_, discountRow_, shippingRow_, stamp_, total_;
    QLabel* totalError_ = nullptr;
    Section* paymentSection_ = nullptr;
    QLabel* methodLabel_ = nullptr;
    QComboBox* method_ = nullptr;
    MoneyField* paid_ = nullptr;
    QWidget* alreadyPaidRow_ = nullptr;
    QLabel* alreadyPaidLabel_ = nullptr;
    MoneyText* alreadyPaidAmount_ = nullptr;
    QWidget* remainingRow_ = nullptr;
    QLabel* remainingLabel_ = nullptr;
    MoneyText* remainingAmount_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace vantrel
