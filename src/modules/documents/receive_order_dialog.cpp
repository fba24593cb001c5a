/*
 * Asks how much of a purchase order has arrived and hands the answer on as a future.
 * receiveOrderDialog reads the order in a database job, builds the dialog on the result and gives
 * it the function that writes the reception. What is typed lives in the list model, so the checks
 * and the write work from there and not from the widgets. Accepting and rejecting both pass
 * through done, which checks the lines, waits for the write and ends in finishWith, where the
 * promise is answered.
 */
#include "modules/documents/receive_order_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/services/purchase_orders.h"
#include "l10n/common_texts.h"
#include "l10n/document_view_texts.h"
#include "l10n/stored_value_texts.h"
#include "modules/documents/order_reception.h"
#include "modules/documents/reception_lines.h"

namespace vantrel {

namespace {

// What the database job brings back in one piece, both parts read through the same session.
struct OrderToReceive {
    std::vector<db::DocumentLine> lines;
    QtyByProduct received;
};

}  // namespace

ReceiveOrderDialog::ReceiveOrderDialog(const db::Document& order, std::vector<db::DocumentLine> lines,
                                       const QtyByProduct& received, QWidget* parent)
    : QDialog(parent), number_(order.number), promise_(std::make_shared<QPromise<std::optional<ReceivedByLine>>>()) {
    // Started before the dialog is handed out, so answer() gives a future that counts as running
    // until finishWith ends it.
    promise_->start();
    setObjectName(QStringLiteral("receiveOrderDialog"));
    setModal(true);
    setMinimumWidth(460);
    const L l = currentL();
    setWindowTitle(l(texts::docReceive) + QStringLiteral(" · ") + order.number);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    title_ = plainLabel(windowTitle(), TextStyle::Title, this);
    title_->setObjectName(QStringLiteral("receiveTitle"));
    outer->addWidget(title_);

    model_ = new ReceptionLinesModel(std::move(lines), received, this);
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("receptionLines"));
    view_->setModel(model_);
    view_->setItemDelegate(new ReceptionLineDelegate(view_));
    // Row heights depend on the font alone, so the view may measure one row and take it for the
    // rest.
    view_->setUniformItemSizes(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a line, Tab from the field before, or typing on the current line opens its field.
    view_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->viewport()->setAutoFillBackground(false);
    view_->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"
                                        "QListView::item:selected, QListView::item:hover { background: transparent; }"));
    // Polishing the dialog now lets a font set by the style reach the list before the row height
    // is measured from it.
    ensurePolished();
    const int rowHeight = ReceptionLineDelegate::rowHeight(view_->font());
    // Room for the whole list up to 420 pixels, past which it scrolls: with rows of 40 pixels, 3
    // lines ask for 122, while 20 lines would ask for 802 and get 420.
    view_->setMinimumHeight(std::min(model_->rowCount() * rowHeight + 2, 420));
    outer->addWidget(view_, 1);
    ok_ = addDialogButtons(this, outer, texts::docReceive);
    // An order without lines has no index to edit; otherwise the first field opens at once, ready
    // for typing.
    if (model_->rowCount() > 0) {
        const QModelIndex first = model_->index(0);
        view_->setCurrentIndex(first);
        view_->setFocus();
        view_->edit(first);
    }
}

// The rows are repainted, not reset: the model composes its translated text when asked, so a
// repaint is enough and a field being typed in keeps its text.
void ReceiveOrderDialog::retranslate() {
    const L l = currentL();
    setWindowTitle(l(texts::docReceive) + QStringLiteral(" · ") + number_);
    title_->setText(windowTitle());
    ok_->setText(l(texts::docReceive));
    view_->viewport()->update();
}

void ReceiveOrderDialog::changeEvent(QEvent* event) {
    // ok_ is the last widget the constructor sets, so once it is there title_ and view_ are too; a
    // language change that arrives earlier finds nothing to update.
    if (event->type() == QEvent::LanguageChange && ok_) retranslate();
    QDialog::changeEvent(event);
}

int ReceiveOrderDialog::lineCount() const { return model_->rowCount(); }

QString ReceiveOrderDialog::fieldText(int line) const { return model_->typed(line); }

QString ReceiveOrderDialog::receivedText(int line) const {
    return model_->index(line).data(ReceptionLinesModel::ReceivedTextRole).toString();
}

// Making the row current can already open its field, since every edit trigger is on, so edit is
// called just when no field stands there yet. Gives null when no line edit could be opened.
QLineEdit* ReceiveOrderDialog::openField(int line) {
    const QModelIndex index = model_->index(line);
    view_->scrollTo(index);
    view_->setCurrentIndex(index);
    if (!view_->indexWidget(index)) view_->edit(index);
    return qobject_cast<QLineEdit*>(view_->indexWidget(index));
}

// Keyed by the order line's id and not by product, so two lines of the same product keep separate
// quantities. Lines left at zero get an entry as well, which is why callers ask anythingReceived
// and not whether the hash is empty.
ReceivedByLine ReceiveOrderDialog::typed() const {
    ReceivedByLine out;
    for (int i = 0; i < model_->rowCount(); ++i) out.insert(model_->line(i).id, readReceivedQty(model_->typed(i)));
    return out;
}

void ReceiveOrderDialog::done(int result) {
    if (promise_->future().isFinished()) return QDialog::done(result);
    if (result == QDialog::Accepted) {
        // A received quantity the store could not keep, one below 0 or one that is not a number,
        // is said with its line, and the dialog stays open on it: it is never read as nothing
        // received.
        for (int i = 0; i < model_->rowCount(); ++i) {
            // The checks run in a fixed order and the first that objects gives the message, so a
            // scanned code is named as a scan even when it would also be too large a number.
            std::optional<QString> error;
            if (model_->holdsScan(i))
                error = texts::rowQuantityScanned(currentL(), model_->line(i).label);
            // What the order holds is no typed figure: a line an older PC ordered past a line's
            // bound is received up to its own quantity.
            if (!error)
                error = tooLargeError(model_->typed(i), FieldMeasure::Quantity, model_->line(i).label,
                                      std::max(fieldBounds::lineQuantity, model_->line(i).qty));
            if (!error) error = negativeError(model_->typed(i), FieldMeasure::Quantity);
            if (!error && !receivedQtyReadable(model_->typed(i))) error = currentL()(texts::enterValidNumber);
            if (!error) continue;
            // The loop ends at the first line refused. Its field is opened even if it was scrolled
            // out of view, and the promise stays unanswered.
            toast(this, *error, true);
            if (QLineEdit* field = openField(i)) field->setFocus();
            return;
        }
        const ReceivedByLine received = typed();
        // Without a writer, or with nothing received, there is nothing to wait for: the dialog
        // answers and closes straight away.
        if (!receive_ || !anythingReceived(received)) return finishWith(received, result);
        // A second acceptance while the write runs is dropped, so the same reception is not sent
        // twice. The disabled button alone would not ensure this, as accept() can be called
        // without it.
        if (busy_) return;
        busy_ = true;
        ok_->setEnabled(false);
        // The write may outlast the dialog, so both handlers look at a guarded pointer before they
        // touch it.
        QPointer<ReceiveOrderDialog> self(this);
        continueOn(this, receive_(received))
            .then([self, received](const db::Document&) {
                // Answers with the quantities that were sent, whatever the fields hold by now.
                if (self) self->finishWith(received, QDialog::Accepted);
            })
            .onFailed([self] {
                if (!self) return;
                // The promise is still open at this point, so clearing busy_ and enabling the
                // button is enough for another attempt.
                self->busy_ = false;
                self->ok_->setEnabled(true);
                failureToast(self, std::current_exception(), "reception");
            });
        return;
    }
    finishWith(std::nullopt, result);
}

// The first answer stands: a call made once the promise is finished changes nothing. The result is
// in place before QDialog::done closes the dialog, so whoever reacts to the closing finds the
// future finished.
void ReceiveOrderDialog::finishWith(std::optional<ReceivedByLine> received, int result) {
    if (promise_->future().isFinished()) return;
    promise_->addResult(std::move(received));
    promise_->finish();
    QDialog::done(result);
}

QFuture<void> receiveOrderDialog(QWidget* view, AppScope* scope, const db::Document& order) {
    DocumentService documents = scope->documentService();
    QFuture<OrderToReceive> read = scope->db().run([documents, order](db::Session& s) mutable {
        return OrderToReceive{documents.linesOfIn(s, order.id), documents.purchaseOrders().receivedQtyIn(s, order)};
    });
    QPointer<QWidget> guard(view);
    return continueOn(view, std::move(read))
        .then([view, scope, order](OrderToReceive found) {
            auto* dialog = new ReceiveOrderDialog(order, std::move(found.lines), found.received, view);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // Every field at 0 or empty writes nothing and says nothing.
            dialog->setReceive([scope, order](const ReceivedByLine& byLine) {
                // The user is read when the reception is confirmed, not when the dialog opens;
                // without a session user the id stays empty.
                std::optional<QString> userId;
                if (const auto& user = scope->session().value()) userId = user->id;
                return scope->documentService().purchaseOrders().receiveOrder(order.id, byLine, userId);
            });
            dialog->open();
            return dialog->answer();
        })
        .then([view](const std::optional<ReceivedByLine>& byLine) {
            if (!byLine || !anythingReceived(*byLine)) return;
            // The window behind `view` is looked up before closing, because `view` may be gone
            // afterwards. A view without a parent closes with no notice.
            QPointer<QWidget> under(view->parentWidget() ? view->parentWidget()->window() : nullptr);
            view->close();
            if (under) toast(under, currentL()(texts::docSaved));
        })
        .onFailed([guard] { failureToast(guard, std::current_exception(), "reception"); });
}

}  // namespace vantrel
