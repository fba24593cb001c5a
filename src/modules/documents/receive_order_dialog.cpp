#include "modules/documents/receive_order_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/services/purchase_orders.h"
#include "l10n/document_view_texts.h"
#include "modules/documents/order_reception.h"

namespace vantrel {

namespace {

constexpr int kFieldWidth = 96;

struct OrderToReceive {
    std::vector<db::DocumentLine> lines;
    QtyByProduct received;
};

}  // namespace

ReceiveOrderDialog::ReceiveOrderDialog(const db::Document& order, std::vector<db::DocumentLine> lines,
                                       const QtyByProduct& received, QWidget* parent)
    : QDialog(parent), lines_(std::move(lines)), promise_(std::make_shared<QPromise<std::optional<ReceivedByLine>>>()) {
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

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const db::DocumentLine& line : lines_) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new ElidedLabel(line.label, content);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        QLabel* so = plainLabel(texts::docReceivedOf(l, formatQty(receivedSoFar(line, received)), formatQty(line.qty)),
                                TextStyle::BodySmall, content);
        texts->addWidget(label);
        texts->addWidget(so);
        row->addLayout(texts, 1);
        auto* field = new QLineEdit(formatQty(remainingToReceive(line, received)), content);
        field->setFixedWidth(kFieldWidth);
        field->setAlignment(Qt::AlignCenter);
        field->setLayoutDirection(Qt::LeftToRight);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        row->addWidget(field, 0, Qt::AlignVCenter);
        column->addLayout(row);
        fields_.push_back(field);
        receivedLabels_.push_back(so);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), 420));
    outer->addWidget(scroll, 1);
    ok_ = addDialogButtons(this, outer, l(texts::docReceive));
    if (!fields_.empty()) {
        fields_.front()->setFocus();
        fields_.front()->selectAll();
    }
}

ReceivedByLine ReceiveOrderDialog::typed() const {
    ReceivedByLine out;
    for (size_t i = 0; i < lines_.size(); ++i) out.insert(lines_[i].id, readReceivedQty(fields_[i]->text()));
    return out;
}

void ReceiveOrderDialog::done(int result) {
    if (promise_->future().isFinished()) return QDialog::done(result);
    if (result == QDialog::Accepted) {
        promise_->addResult(std::optional<ReceivedByLine>(typed()));
    } else {
        promise_->addResult(std::optional<ReceivedByLine>());
    }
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
        .then([view, order](OrderToReceive found) {
            auto* dialog = new ReceiveOrderDialog(order, std::move(found.lines), found.received, view);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
            return dialog->answer();
        })
        .then([view, scope, order](const std::optional<ReceivedByLine>& byLine) -> QFuture<void> {
            // Every field at 0 or empty: nothing to write, nothing to say.
            if (!byLine || !anythingReceived(*byLine)) return QtFuture::makeReadyFuture();
            std::optional<QString> userId;
            if (const auto& user = scope->session().value()) userId = user->id;
            return continueOn(view, scope->documentService().purchaseOrders().receiveOrder(order.id, *byLine, userId))
                .then([view](const db::Document&) {
                    QPointer<QWidget> under(view->parentWidget() ? view->parentWidget()->window() : nullptr);
                    view->close();
                    if (under) toast(under, currentL()(texts::docSaved));
                });
        })
        .onFailed([guard] { failureToast(guard, std::current_exception(), "reception"); });
}

}  // namespace vantrel
