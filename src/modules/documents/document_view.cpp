#include "modules/documents/document_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/printing/print_failure.h"
#include "app/printing/print_voucher.h"
#include "app/sales/credit_note_question_dialog.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/doc_status.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/print/doc_kind.h"
#include "core/services/document_totals.h"
#include "l10n/common_texts.h"
#include "l10n/document_view_texts.h"
#include "l10n/pos_texts.h"
#include "modules/documents/document_line_delegate.h"
#include "modules/documents/document_lines_cache.h"
#include "modules/documents/document_lines_model.h"
#include "modules/documents/print_button.h"
#include "modules/documents/receive_order_dialog.h"
#include "modules/documents/share_button.h"

namespace vantrel {

namespace {

constexpr int kWidth = 640;

std::optional<QString> signedInUserId(AppScope* scope) {
    if (const auto& user = scope->session().value()) return user->id;
    return std::nullopt;
}

// Cancels the document; where credit notes of no sale may belong to it, asks the user where they
// were made (all of them in one question) and cancels again with the answers given so far, recorded
// as `answeredBy`'s (who let the cancel through). Nothing is shown once it is done; a refusal (paid
// by voucher, store credit spent, returns to cancel first) says why.
void cancelAnswering(QPointer<QWidget> under, AppScope* scope, const db::Document& sale,
                     const std::optional<QString>& userId, const std::optional<QString>& answeredBy,
                     CreditNoteAnswers answers) {
    QObject* context = under ? static_cast<QObject*>(under.data()) : scope;
    continueOn(context, scope->documentService().cancel(sale.id, userId, answers, answeredBy))
        .onFailed([under, scope, sale, userId, answeredBy, answers](const CreditNoteQuestionException& question) {
            if (!under) return;
            continueOn(under.data(), askCreditNoteQuestion(under, question))
                .then([under, scope, sale, userId, answeredBy, answers](const std::optional<CreditNoteAnswers>& given) mutable {
                    if (!given || !under) return;  // not answered: nothing is cancelled
                    CreditNoteAnswers ties;
                    for (auto it = given->cbegin(); it != given->cend(); ++it)
                        if (*it == CreditNoteAnswer::madeForThisSale) ties.insert(it.key(), *it);
                    if (ties.isEmpty()) {
                        answers.insert(*given);
                        cancelAnswering(under, scope, sale, userId, answeredBy, answers);
                        return;
                    }
                    // Made for this sale: tied to it on its own, so that the sale now shows the
                    // return, and the cancel says its returns go first.
                    continueOn(under.data(), scope->documentService().answerCreditNoteQuestions(sale.id, ties, answeredBy))
                        .then([under, scope, sale, userId, answeredBy, answers] {
                            cancelAnswering(under, scope, sale, userId, answeredBy, answers);
                        })
                        .onFailed([under] { failureToast(under, std::current_exception(), "credit note link"); });
                });
        })
        .onFailed([under] { failureToast(under, std::current_exception(), "cancel"); });
}

}  // namespace

DocumentView::DocumentView(AppScope* scope, db::Document document, std::optional<QString> partyName, QWidget* parent)
    : QDialog(parent), scope_(scope), document_(std::move(document)), partyName_(std::move(partyName)) {
    setObjectName(QStringLiteral("documentView"));
    setModal(true);
    setMinimumWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);

    // The title at the view's start side (the right in Arabic), the pill at its end.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    title_ = plainLabel(QString(), TextStyle::Title, header);
    title_->setObjectName(QStringLiteral("documentTitle"));
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pill_ = new DocStatus(document_.status, header);
    headerRow->addWidget(title_);
    headerRow->addWidget(pill_, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    outer->addWidget(header);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(scroll_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    buildContent(column, content_);
    scroll_->setWidget(content_);
    outer->addWidget(scroll_, 1);

    buildActions(outer);
    retranslate();
    showActions();
    connect(&scope_->session(), &ObservableBase::changed, this, &DocumentView::showActions);
    connect(&scope_->rolePerms(), &ObservableBase::changed, this, &DocumentView::showActions);
    // Another store opened: this document is not of it.
    connect(scope_, &QObject::destroyed, this, &QWidget::close);

    // Saved lines never change: a document opened before shows its lines at once.
    DocumentLinesCache& cache = DocumentLinesCache::of(scope_);
    if (const auto* known = cache.cached(document_.id)) {
        showLines(*known);
    } else {
        continueOn(this, cache.lines(document_.id))
            .then([this](std::vector<db::DocumentLine> lines) { showLines(std::move(lines)); })
            .onFailed([this] { failureToast(this, std::current_exception(), "document lines"); });
    }
    if (document_.kind == db::documentKinds::creditNote) {
        continueOn(this, scope_->documentService().storeCreditsOf(document_))
            .then([this](std::vector<db::Voucher> vouchers) { showStoreCredits(std::move(vouchers)); })
            .onFailed([this] { failureToast(this, std::current_exception(), "store credit"); });
    }
    fitHeight();
}

void DocumentView::buildContent(QVBoxLayout* column, QWidget* content) {
    // A name reads in its own direction but stands at the start side of the view.
    party_ = new ElidedLabel(QString(), content);
    setTextStyle(party_, TextStyle::Title);  // bold
    party_->setObjectName(QStringLiteral("documentParty"));
    column->addWidget(party_);

    linesModel_ = new DocumentLinesModel(this);
    linesView_ = new QListView(content);
    linesView_->setObjectName(QStringLiteral("documentLines"));
    linesView_->setModel(linesModel_);
    linesView_->setItemDelegate(new DocumentLineDelegate(linesModel_, linesView_));
    linesView_->setUniformItemSizes(true);
    linesView_->setSelectionMode(QAbstractItemView::NoSelection);
    linesView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linesView_->setFocusPolicy(Qt::NoFocus);
    linesView_->setFrameShape(QFrame::NoFrame);
    // The whole column scrolls, the lines with it.
    linesView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    linesView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    linesView_->viewport()->setAutoFillBackground(false);
    linesView_->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"));
    linesView_->setFixedHeight(0);
    column->addWidget(linesView_);
    column->addWidget(makeDivider(content));

    // Without VAT there is nothing to split; the stamp duty only when one was charged.
    auto addTotal = [&](const Text& text, int64_t amount, bool large) {
        auto* row = new QHBoxLayout;
        QLabel* label = plainLabel(QString(), large ? TextStyle::Title : TextStyle::Body, content);
        auto* money = new MoneyText(amount, content);
        if (large) {
            QFont f = money->font();
            f.setWeight(QFont::ExtraBold);
            money->setFont(scaledFont(f, 1.5));
        }
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(money);
        column->addLayout(row);
        totalRows_.push_back({label, money});
        totalTexts_.push_back(&text);
    };
    if (document_.tax > 0) {
        addTotal(texts::docTotalExclVat, document_.subtotal, false);
        addTotal(texts::docVat, document_.tax, false);
    }
    // The delivery fees live inside the total: shown once the lines tell how much of it they are.
    addTotal(texts::docDeliveryFees, 0, false);
    shippingRow_ = totalRows_.back();
    shippingRow_.label->hide();
    shippingRow_.amount->hide();
    if (document_.stamp > 0) addTotal(texts::docStampDuty, document_.stamp, false);
    addTotal(texts::docTotal, document_.total, true);

    if (document_.note && !document_.note->isEmpty()) {
        note_ = plainLabel(*document_.note, TextStyle::BodySmall, content);
        note_->setObjectName(QStringLiteral("documentNote"));
        note_->setWordWrap(true);
        column->addWidget(note_);
        alignNote();
    }
    // A refund given as store credit is its voucher's code: told here with its amount, its slip
    // printed again from here, whatever became of the notice and the slip at the return.
    credits_ = new QWidget(content);
    credits_->setObjectName(QStringLiteral("documentStoreCredits"));
    auto* credits = new QVBoxLayout(credits_);
    credits->setContentsMargins(0, 0, 0, 0);
    credits->setSpacing(4);
    credits_->hide();
    column->addWidget(credits_);
    column->addStretch(1);
}

void DocumentView::showStoreCredits(std::vector<db::Voucher> vouchers) {
    vouchers_ = std::move(vouchers);
    auto* column = static_cast<QVBoxLayout*>(credits_->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item;
    }
    creditLabels_.clear();
    for (const db::Voucher& voucher : vouchers_) {
        auto* row = new QHBoxLayout;
        QLabel* told = plainLabel(QString(), credits_);
        told->setObjectName(QStringLiteral("storeCreditCode"));
        told->setTextInteractionFlags(Qt::TextSelectableByMouse);
        told->setWordWrap(true);
        QPushButton* print = makeButton(QString(), ButtonVariant::Outlined, credits_);
        print->setObjectName(QStringLiteral("storeCreditPrint"));
        row->addWidget(told, 1);
        row->addWidget(print);
        column->addLayout(row);
        creditLabels_.push_back({told, print});
        connect(print, &QPushButton::clicked, this, [this, voucher] {
            QPointer<DocumentView> view(this);
            continueOn(this, printVoucher(this, scope_, voucher)).onFailed([view] {
                printFailureToast(view, std::current_exception(), "printing a voucher");
            });
        });
    }
    credits_->setVisible(!vouchers_.empty());
    retranslateStoreCredits();
    fitHeight();
}

void DocumentView::retranslateStoreCredits() {
    const L l = currentL();
    for (size_t i = 0; i < creditLabels_.size() && i < vouchers_.size(); ++i) {
        const db::Voucher& v = vouchers_[i];
        creditLabels_[i].first->setText(texts::storeCreditLine(
            l, v.code, formatMoney(v.amount), v.balance < v.amount ? formatMoney(std::max<int64_t>(v.balance, 0)) : QString()));
        creditLabels_[i].second->setText(l(texts::printSlipAgain));
    }
}

void DocumentView::buildActions(QVBoxLayout* outer) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The actions go on to a second line in a window too narrow for them all, whole rather than cut.
    actions_ = new QWidget(this);
    auto* flow = new FlowLayout(actions_, 8);
    const PrintContext context = scope_->printContext();
    print_ = new PrintButton(context, document_, actions_);
    print_->setObjectName(QStringLiteral("documentPrint"));
    share_ = new ShareButton(context, document_, &scope_->platform(), actions_);
    share_->setObjectName(QStringLiteral("documentShare"));
    receive_ = makeButton(QString(), ButtonVariant::Filled, actions_);
    receive_->setObjectName(QStringLiteral("documentReceive"));
    convert_ = makeButton(QString(), ButtonVariant::Filled, actions_);
    convert_->setObjectName(QStringLiteral("documentConvert"));
    creditNote_ = makeButton(QString(), ButtonVariant::Outlined, actions_);
    creditNote_->setObjectName(QStringLiteral("documentCreditNote"));
    cancel_ = makeButton(QString(), ButtonVariant::Danger, actions_);
    cancel_->setObjectName(QStringLiteral("documentCancel"));
    close_ = makeButton(QString(), ButtonVariant::Text, this);
    close_->setObjectName(QStringLiteral("documentClose"));
    for (QPushButton* b : {static_cast<QPushButton*>(print_), static_cast<QPushButton*>(share_), receive_, convert_,
                           creditNote_, cancel_}) {
        b->setAutoDefault(false);
        flow->addWidget(b);
    }
    close_->setAutoDefault(false);
    row->addWidget(actions_, 1);
    row->addWidget(close_, 0, Qt::AlignTop);  // "Close" stands apart at the end
    outer->addLayout(row);
    connect(receive_, &QPushButton::clicked, this, &DocumentView::receive);
    connect(convert_, &QPushButton::clicked, this, &DocumentView::convert);
    connect(creditNote_, &QPushButton::clicked, this, &DocumentView::startCreditNoteFromView);
    connect(cancel_, &QPushButton::clicked, this, &DocumentView::cancelDocument);
    connect(close_, &QPushButton::clicked, this, &DocumentView::reject);
}

std::vector<DocAction> DocumentView::shownActions() const {
    std::vector<DocAction> actions = documentActions(document_, scope_->session().value().has_value());
    if (!scope_->can(documentRight(document_.kind))) return readOnlyActions(std::move(actions));
    return actions;
}

QPushButton* DocumentView::actionButton(DocAction action) const {
    const std::vector<DocAction> shown = shownActions();
    if (std::find(shown.begin(), shown.end(), action) == shown.end()) return nullptr;
    switch (action) {
        case DocAction::print:
            return print_;
        case DocAction::share:
            return share_;
        case DocAction::receive:
            return receive_;
        case DocAction::convert:
            return convert_;
        case DocAction::creditNote:
            return creditNote_;
        case DocAction::cancel:
            return cancel_;
        case DocAction::close:
            return close_;
    }
    return nullptr;
}

void DocumentView::showActions() {
    const std::vector<DocAction> shown = shownActions();
    auto offered = [&](DocAction a) { return std::find(shown.begin(), shown.end(), a) != shown.end(); };
    print_->setVisible(offered(DocAction::print));
    share_->setVisible(offered(DocAction::share));
    receive_->setVisible(offered(DocAction::receive));
    convert_->setVisible(offered(DocAction::convert));
    creditNote_->setVisible(offered(DocAction::creditNote));
    cancel_->setVisible(offered(DocAction::cancel));
    close_->setVisible(true);
    setBusy(busy_);
}

void DocumentView::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* b : {receive_, convert_, creditNote_, cancel_}) b->setEnabled(!busy);
}

void DocumentView::showLines(std::vector<db::DocumentLine> lines) {
    ensurePolished();  // the style sheet's fonts decide the rows' height
    const int64_t shipping = savedShipping(document_, lines);
    shippingRow_.amount->setAmount(shipping);
    shippingRow_.label->setVisible(shipping > 0);
    shippingRow_.amount->setVisible(shipping > 0);
    linesModel_->setLines(std::move(lines));
    linesLoaded_ = true;
    linesView_->setFixedHeight(linesModel_->rowCount() * DocumentLineDelegate::rowHeight(linesView_->font()));
    fitHeight();
}

void DocumentView::fitHeight() {
    // As wide as every action needs in the language shown (on one line) and as tall as the content,
    // within most of the program's window (or screen): the window under every sheet, so that a
    // document opened from a customer's sheet has the room it has when opened from the lists. In
    // a narrower window the actions wrap and the column scrolls.
    ensurePolished();  // measured in the fonts of the style sheet, even before the first show
    QSize room(1280, 720);
    if (const QWidget* under = programWindow()) {
        room = under->size();
    } else if (const QScreen* s = screen()) {
        room = s->availableGeometry().size();
    }
    // One height for every action, as one row of buttons: the filled ones are drawn taller.
    int tallest = 0;
    for (QPushButton* b : actionButtons()) tallest = std::max(tallest, b->sizeHint().height());
    for (QPushButton* b : actionButtons()) b->setMinimumHeight(tallest);
    const QMargins margins = layout()->contentsMargins();
    const int actions = actionsWidth() + margins.left() + margins.right();
    const int width = std::min(std::max({kWidth, minimumSizeHint().width(), actions}), std::max(kWidth, room.width() - 48));
    const int inner = width - margins.left() - margins.right();
    const int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(inner) : content_->sizeHint().height();
    const int most = std::max(160, room.height() * 85 / 100 - 160);
    scroll_->setMinimumHeight(std::min(wanted, most));
    // Decided here, not by the scroll area as it is laid out: it can keep a bar for content that fits.
    scroll_->setVerticalScrollBarPolicy(wanted <= most ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    layout()->activate();
    resize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height());
    // Grown once its lines came in: centred again over the program's window.
    if (isVisible()) {
        if (const QWidget* under = programWindow()) {
            const QRect area = under->frameGeometry();
            move(area.center() - QPoint(this->width() / 2, height() / 2));
        }
    }
}

std::vector<QPushButton*> DocumentView::actionButtons() const {
    return {print_, share_, receive_, convert_, creditNote_, cancel_, close_};
}

int DocumentView::actionsWidth() const {
    const int gap = 8;
    int total = 0;
    for (const QPushButton* b : actionButtons())
        if (!b->isHidden()) total += b->sizeHint().width() + gap;
    return total;
}

const QWidget* DocumentView::programWindow() const {
    const QWidget* top = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    while (top != nullptr && top->parentWidget() != nullptr) top = top->parentWidget()->window();
    return top;
}

void DocumentView::alignNote() {
    // A note stands at the start side of the view, whatever direction its own words read in.
    if (note_)
        note_->setAlignment((layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignAbsolute);
}

void DocumentView::retranslate() {
    const L l = currentL();
    setWindowTitle(kindLabel(l, document_.kind) + QLatin1Char(' ') + document_.number);
    // Isolated left to right: the kind, then the number, from the left, in every language (the
    // selectable label would take its direction from the first letter of the kind); the whole
    // title stands at the view's start side.
    title_->setText(isolate(windowTitle()));
    party_->setText(partyName_ ? *partyName_ : l(texts::walkInCustomer));
    for (size_t i = 0; i < totalRows_.size(); ++i) totalRows_[i].label->setText(l(*totalTexts_[i]));
    receive_->setText(l(texts::docReceive));
    convert_->setText(l(texts::docConvertToInvoice));
    creditNote_->setText(l(texts::docCreditNote));
    cancel_->setText(l(texts::docCancelDocument));
    close_->setText(l(texts::close));
    retranslateStoreCredits();
}

void DocumentView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) alignNote();
    QDialog::changeEvent(event);
}

QWidget* DocumentView::host() const { return parentWidget() ? parentWidget()->window() : nullptr; }

void DocumentView::receive() {
    if (busy_ || !actionButton(DocAction::receive)) return;
    setBusy(true);
    // On success the reception closes this view; otherwise it stays, usable again.
    continueOn(this, receiveOrderDialog(this, scope_, document_)).then([this](QFuture<void>) { setBusy(false); });
}

void DocumentView::convert() {
    if (busy_ || !actionButton(DocAction::convert)) return;
    setBusy(true);
    // The view stays while the invoice is made: a refusal (an invoice no payment settles, the quote
    // converted meanwhile on another PC) is said where Convert was pressed, the source shown as it
    // stays; once made, the view closes and the program's window says so.
    QPointer<DocumentView> self(this);
    QPointer<QWidget> under(host());
    continueOn(scope_, scope_->documentService().convertQuote(document_.id, signedInUserId(scope_)))
        .then([self, under](const db::Document&) {
            if (self) self->close();
            if (under) toast(under, currentL()(texts::docSaved));
        })
        .onFailed([self, under] {
            if (self) self->setBusy(false);
            failureToast(self ? static_cast<QWidget*>(self.data()) : under.data(), std::current_exception(), "convert");
        });
}

void DocumentView::startCreditNoteFromView() {
    if (busy_ || !actionButton(DocAction::creditNote)) return;
    // A credit note against a sale is a return of its goods: the return's one rule counts what is
    // left of each line, takes the refund first off what the customer still owes and keeps the
    // sale's party. The return is opened on this very sale, by id.
    QPointer<QWidget> under(host());
    const auto open = scope_->returnOpener;
    const QString saleId = document_.id;
    close();
    if (under && open) open(under, saleId);
}

void DocumentView::cancelDocument() {
    if (busy_ || !actionButton(DocAction::cancel)) return;
    setBusy(true);
    // Who let the cancel through (the signed-in user, or the manager who approved it) answers for
    // the old credit notes it may ask about.
    auto grantedBy = std::make_shared<std::optional<QString>>();
    continueOn(this, requirePermissionBy(this, scope_, Permission::cancelSales))
        .then([this, grantedBy](const std::optional<QString>& by) -> QFuture<bool> {
            if (!by) return QtFuture::makeReadyFuture(false);
            *grantedBy = by;
            return confirmDialog(this, currentL()(texts::docCancelQuestion));
        })
        .then([this, grantedBy](bool confirmed) {
            setBusy(false);
            const std::optional<QString> userId = signedInUserId(scope_);
            if (!confirmed || !userId) return;  // declined: the view stays as it was
            QPointer<QWidget> under(host());
            const db::Document sale = document_;
            close();
            cancelAnswering(under, scope_, sale, userId, *grantedBy, {});
        })
        .onFailed([this] {
            setBusy(false);
            failureToast(this, std::current_exception(), "cancel");
        });
}

DocumentView* showDocument(QWidget* context, AppScope* scope, const db::Document& document,
                           const std::optional<QString>& partyName) {
    auto* view = new DocumentView(scope, document, partyName, context ? context->window() : nullptr);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->open();
    return view;
}

}  // namespace vantrel
