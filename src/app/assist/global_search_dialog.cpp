/*
 * Keeps one list of results in step with the text typed: products and parties are matched at once
 * in the lists the scope holds, while documents come later from a database lookup. Both paths end
 * in redraw, which rebuilds the rows from the text, the last documents found and the user's
 * rights. A row carries only an index into choices_, so the list and that vector must be emptied
 * and filled together. Opening a result closes the dialog and emits chosen; what happens next is
 * left to the receiver.
 */
#include "app/assist/global_search_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/scaled_font.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/print/doc_kind.h"
#include "l10n/assist_texts.h"

namespace vantrel {

namespace {

// Holds a result's index in choices_. Group headings have no such data, and that is how Enter and
// openItem tell them from results.
constexpr int kChoiceRole = Qt::UserRole + 1;

bool canSeeProducts(const AppScope* s) { return s->can(Permission::sell) || s->can(Permission::manageProducts); }
bool canSeeCustomers(const AppScope* s) { return s->can(Permission::manageParties) || s->can(Permission::sell); }
bool canSeeSuppliers(const AppScope* s) { return s->can(Permission::manageParties); }
bool canSeeDocuments(const AppScope* s) { return s->can(Permission::viewSales); }

}  // namespace

GlobalSearchDialog::GlobalSearchDialog(AppScope* scope, QWidget* parent) : QDialog(parent), scope_(scope) {
    setObjectName(QStringLiteral("globalSearch"));
    auto* column = new QVBoxLayout(this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("searchField"));
    field_->addAction(materialIcon(QStringLiteral("search"), currentTheme().iconColor), QLineEdit::LeadingPosition);
    column->addWidget(field_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("searchResults"));
    list_->setFixedSize(560, 420);
    list_->setFrameShape(QFrame::NoFrame);
    column->addWidget(list_);
    // A new language: the hint and the results' headings and kinds are read again; what was typed
    // and how far the results were scrolled stay.
    followLanguage(this, [this, first = true]() mutable {
        const QString hint = currentL()(texts::searchHint);
        field_->setPlaceholderText(hint);
        setWindowTitle(hint);
        // The first run sets only the hint and the title, as there are no results to rebuild yet.
        if (first) {
            first = false;
            return;
        }
        // redraw empties the list, which loses the current row and the scroll position, so both
        // are read before it. The row is put back first because setting it can scroll the list;
        // the scroll bar then has the last word.
        const int scrolled = list_->verticalScrollBar()->value();
        const int current = list_->currentRow();
        redraw();
        list_->setCurrentRow(current);
        list_->verticalScrollBar()->setValue(scrolled);
    });
    connect(field_, &QLineEdit::textChanged, this, &GlobalSearchDialog::onTextChanged);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // Enter opens the first result, not the first item: with products found, item 0 is their
        // heading and item 1 is opened. With no result nothing happens.
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->data(kChoiceRole).isValid()) return openItem(list_->item(i));
    });
    connect(list_, &QListWidget::itemClicked, this, &GlobalSearchDialog::openItem);
    connect(list_, &QListWidget::itemActivated, this, &GlobalSearchDialog::openItem);
    field_->setFocus();
}

void GlobalSearchDialog::onTextChanged(const QString& text) {
    text_ = text;
    const QString trimmed = text.trimmed();
    const bool withDocuments = trimmed.size() >= kDocumentSearchMinLength && canSeeDocuments(scope_);
    // Text too short, or a user without the right, drops the documents at once. Otherwise the
    // previous ones stay shown until the new lookup answers.
    if (!withDocuments) documents_.clear();
    redraw();  // products and parties now; documents again when their lookup answers
    if (!withDocuments) return;
    // Lookups are not cancelled: each answer replaces the list when it arrives.
    QPointer<GlobalSearchDialog> self(this);
    // The trimmed text is captured by value, so the lookup keeps its own copy while typing goes
    // on.
    continueOn(this, scope_->db().run([trimmed](db::Session& s) { return findDocumentsIn(s, trimmed); }))
        .then([self](const std::vector<DocumentHit>& hits) {
            // The dialog can be closed and deleted while the lookup runs; the guarded pointer is
            // then null and the answer is dropped.
            if (!self) return;
            self->documents_ = hits;
            self->redraw();
        })
        .onFailed([] {});  // a failed lookup leaves the previous documents in place
}

void GlobalSearchDialog::redraw() {
    // Clearing the list deletes its items and their row widgets. The choices go with them, or the
    // indexes of the new rows would point at old results.
    list_->clear();
    choices_.clear();
    const L l = currentL();
    if (canSeeProducts(scope_)) {
        // The matches are pointers to products held elsewhere; they are used only within this
        // call, and what a row needs is put into its labels and its choice.
        const auto products = matchProducts(scope_->products().value(), text_);
        if (!products.empty()) addHeader(l(texts::searchProducts));
        for (const ListedProduct* p : products)
            addRow(QStringLiteral("inventory_2"), p->name, p->barcode.value_or(QString()), formatMoney(p->price),
                   {QStringLiteral("product"), p->id, QStringLiteral("/products")});
    }
    // Stands in for a list the user may not see, so the matching below runs the same way whatever
    // the rights.
    static const std::vector<db::Party> none;
    const auto& customers = canSeeCustomers(scope_) ? scope_->parties(QStringLiteral("customer")).value() : none;
    const auto& suppliers = canSeeSuppliers(scope_) ? scope_->parties(QStringLiteral("supplier")).value() : none;
    const auto parties = matchParties(customers, suppliers, text_);
    if (!parties.empty()) addHeader(l(texts::searchParties));
    for (const db::Party* p : parties) {
        // The kind picks the icon, the choice's kind and the route together: a supplier goes to
        // "/suppliers", and a party of another kind is treated as a customer.
        const bool supplier = p->kind == QLatin1String("supplier");
        addRow(supplier ? QStringLiteral("local_shipping") : QStringLiteral("person"), p->name,
               p->phone.value_or(QString()), QString(),
               {supplier ? QStringLiteral("supplier") : QStringLiteral("customer"), p->id,
                supplier ? QStringLiteral("/suppliers") : QStringLiteral("/customers")});
    }
    // The right is asked again here because documents_ can hold results from an earlier lookup.
    if (!documents_.empty() && canSeeDocuments(scope_)) {
        addHeader(l(texts::searchSales));
        for (const DocumentHit& d : documents_)
            addRow(QStringLiteral("receipt_long"), kindLabel(l, d.kind) + QStringLiteral(" · ") + d.number, QString(),
                   formatMoney(d.total), {QStringLiteral("document"), d.id, QStringLiteral("/sales")});
    }
}

void GlobalSearchDialog::addHeader(const QString& title) {
    auto* item = new QListWidgetItem(title, list_);
    // Without flags the heading can be neither selected nor activated.
    item->setFlags(Qt::NoItemFlags);
    QFont f = item->font();
    f.setBold(true);
    f = scaledFont(f, 0.9);
    item->setFont(f);
}

void GlobalSearchDialog::addRow(const QString& icon, const QString& title, const QString& sub, const QString& end,
                                const SearchChoice& choice) {
    auto* item = new QListWidgetItem(list_);
    // Read before the choice is added, so the size is the index it will get: 0 for the first
    // result, whatever headings stand above it.
    item->setData(kChoiceRole, int(choices_.size()));
    choices_.push_back(choice);
    // Made without a parent; setItemWidget below hands it to the list, which then owns it.
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 4, 8, 4);
    auto* iconLabel = new QLabel(row);
    iconLabel->setPixmap(materialIcon(icon, currentTheme().iconColor).pixmap(20, 20));
    h->addWidget(iconLabel);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(plainLabel(title, row));
    if (!sub.isEmpty()) {
        auto* subLabel = plainLabel(sub, TextStyle::BodySmall, row);
        subLabel->setLayoutDirection(Qt::LeftToRight);  // barcodes and phones read left to right
        texts->addWidget(subLabel);
    }
    h->addLayout(texts, 1);
    if (!end.isEmpty()) {
        auto* endLabel = plainLabel(isolate(end), row);
        endLabel->setLayoutDirection(Qt::LeftToRight);
        h->addWidget(endLabel);
    }
    // This text is what shownTexts returns. The parts are joined by tabs and the ends trimmed: a
    // party without a phone is left as its name alone, while a product without a barcode keeps two
    // tabs between name and price.
    item->setText(QStringList{title, sub, end}.join(QLatin1Char('\t')).trimmed());
    item->setForeground(Qt::transparent);  // the row widget shows the text
    // The list does not measure the widgets set on its items, so the item takes the row's size,
    // read once all labels are in it.
    item->setSizeHint(row->sizeHint());
    list_->setItemWidget(item, row);
}

void GlobalSearchDialog::openItem(QListWidgetItem* item) {
    if (!item) return;
    const QVariant index = item->data(kChoiceRole);
    if (!index.isValid()) return;
    // Copied before the dialog closes, so the signal does not depend on choices_, which a redraw
    // empties.
    const SearchChoice choice = choices_.at(index.toInt());
    accept();
    emit chosen(choice);
}

QStringList GlobalSearchDialog::shownTexts() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    return out;
}

GlobalSearchDialog* showGlobalSearch(AppScope* scope, QWidget* context) {
    auto* dialog = new GlobalSearchDialog(scope, context);
    // The dialog deletes itself once closed, so callers must not keep the returned pointer beyond
    // that. open() returns at once instead of waiting for an answer, which lets them connect to
    // chosen before the user can pick a result.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->field()->setFocus();
    return dialog;
}

}  // namespace vantrel
