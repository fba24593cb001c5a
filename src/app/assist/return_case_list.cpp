#include "app/assist/return_case_list.h"

#include "app/widgets/row_list.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_model.h"
#include "app/assist/sale_choice_dialog.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/auth/permission.h"
#include "core/services/credit_note_goods.h"
#include "core/services/service_errors.h"
#include "core/services/undecided_credit_notes.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/return_case_texts.h"

namespace vantrel {

// --- the list ---

ReturnCaseList::ReturnCaseList(QWidget* parent)
    : QListView(parent), model_(new ReturnCaseModel(this)), delegate_(new ReturnCaseDelegate(model_, this, this)) {
    measuring_ = new QTimer(this);
    measuring_->setSingleShot(true);
    measuring_->setInterval(0);
    connect(measuring_, &QTimer::timeout, this, &ReturnCaseList::measureSome);
    setObjectName(QStringLiteral("returnCaseList"));
    setModel(model_);
    setItemDelegate(delegate_);
    setUpPaintedRows(this);
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // Every row placed in one pass by the heights of their shapes (the view's own batches show no
    // row until the last one is placed); the rows are laid out a slice at a time after it.
    setLayoutMode(QListView::SinglePass);
    connect(model_, &ReturnCaseModel::rowsResized, this, [this](const QStringList& keys) {
        delegate_->forget(keys);
        scheduleDelayedItemsLayout();
    });
    // Another language: other sentences, other heights.
    followLanguage(this, [this, first = true]() mutable {
        if (first) {
            first = false;
            return;
        }
        delegate_->forget({});
        scheduleDelayedItemsLayout();
        viewport()->update();
    });
}

namespace {

constexpr int kMeasureSliceMs = 8;    // the rows laid out at a time, while the screen waits
constexpr int kPlaceAgainMs = 400;    // at most this often the rows are placed again meanwhile

}  // namespace

bool ReturnCaseList::showsTheEnd() const {
    // The end stays in view once the last row showed: the rows above it growing as they are laid
    // out must not push it away from a user who went to the end.
    const QScrollBar* bar = verticalScrollBar();
    if (bar->value() <= 0) return false;
    if (bar->value() >= bar->maximum()) return true;
    const QModelIndex last = model_->index(model_->rowCount() - 1, 0);
    const QRect lastRect = last.isValid() ? visualRect(last) : QRect();
    return lastRect.isValid() && lastRect.top() < viewport()->height();
}

void ReturnCaseList::doItemsLayout() {
    const bool atEnd = !placing_ && showsTheEnd();
    QListView::doItemsLayout();
    if (placing_) return;
    if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Within a paint (a layout that was due, asked for by the rows' lookup) nothing moves: right after.
    if (painting_) QTimer::singleShot(0, this, [this] { settleShownRows(); });
    else settleShownRows();
    // Every row not laid out yet, from the first, a slice at a time.
    nextToMeasure_ = 0;
    placesStale_ = false;
    sincePlaced_.start();
    measuring_->start();
}

bool ReturnCaseList::isMeasured() const {
    return !measuring_->isActive() && !placesStale_ && nextToMeasure_ >= model_->rowCount();
}

bool ReturnCaseList::measureShownRows() {
    const int rows = model_->rowCount();
    if (rows == 0 || !isVisible()) return false;
    const int width = viewport()->width(), bottom = viewport()->height();
    const QFont f = font();
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    bool moved = false;
    for (int row = top.isValid() ? top.row() : 0; row < rows; ++row) {
        const QRect r = visualRect(model_->index(row));
        if (!r.isValid() || r.top() >= bottom) break;
        if (delegate_->layoutOf(row, width, f).height != r.height()) moved = true;
    }
    return moved;
}

void ReturnCaseList::settleShownRows() {
    if (placing_) return;
    // Placing them again brings others into view, which may differ in turn: a few rounds at most.
    for (int round = 0; round < 3 && measureShownRows(); ++round) placeRowsAgain();
}

void ReturnCaseList::placeRowsAgain() {
    if (placing_) return;
    placing_ = true;
    placesStale_ = false;
    sincePlaced_.start();
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = showsTheEnd();
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    const int offset = top.isValid() ? visualRect(top).top() : 0;
    QListView::doItemsLayout();
    if (atEnd) bar->setValue(bar->maximum());
    else if (top.isValid()) bar->setValue(rectForIndex(top).top() - offset);
    viewport()->update();
    placing_ = false;
}

void ReturnCaseList::measureSome() {
    QElapsedTimer slice;
    slice.start();
    const int width = viewport()->width(), rows = model_->rowCount();
    const QFont f = font();
    while (nextToMeasure_ < rows && slice.elapsed() < kMeasureSliceMs) {
        const int row = nextToMeasure_++;
        if (delegate_->isMeasured(row, width, f)) continue;
        const int placed = delegate_->heightOf(row, width, f);
        if (delegate_->layoutOf(row, width, f).height != placed) placesStale_ = true;
    }
    const bool done = nextToMeasure_ >= rows;
    if (placesStale_ && (done || sincePlaced_.elapsed() >= kPlaceAgainMs)) placeRowsAgain();
    if (!done) measuring_->start();
}

void ReturnCaseList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // The rows coming into view, whole before they are painted.
    settleShownRows();
}

void ReturnCaseList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Another width, other heights: the rows are placed again (a change of height alone needs no
    // other heights).
    if (viewport()->width() != measuredWidth_) {
        measuredWidth_ = viewport()->width();
        scheduleDelayedItemsLayout();
    }
}

void ReturnCaseList::paintEvent(QPaintEvent* event) {
    // A row in view not laid out yet (a row changed since it was placed): laid out now, and placed
    // again right after this paint.
    painting_ = true;
    if (!placing_ && measureShownRows()) {
        // Placed again at the latest once every row is laid out, should it have left the view.
        if (measuring_->isActive()) placesStale_ = true;
        QTimer::singleShot(0, this, [this] { settleShownRows(); });
    }
    QListView::paintEvent(event);
    painting_ = false;
}

std::vector<ReturnCaseList::ShownButton> ReturnCaseList::buttonsOf(int row) const {
    std::vector<ShownButton> out;
    const QModelIndex index = model_->index(row);
    const QRect rowRect = visualRect(index);
    if (!rowRect.isValid()) return out;
    const ReturnCaseLayout& layout = delegate_->layoutOf(row, viewport()->width(), font());
    for (const ReturnCaseButton& b : layout.buttons)
        out.push_back({b.text, ReturnCaseDelegate::placed(rowRect, b.rect, layoutDirection())});
    return out;
}

std::pair<int, int> ReturnCaseList::buttonUnder(QPoint at) const {
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return {-1, -1};
    const int button = delegate_->buttonAt(index.row(), visualRect(index), font(), layoutDirection(), at);
    return {index.row(), button};
}

void ReturnCaseList::hover(int row, int button) {
    const std::pair<int, int> now{row, button};
    if (now == hovered_) return;
    const int before = hovered_.first;
    hovered_ = now;
    delegate_->setHovered(row, button);
    viewport()->setCursor(button >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    for (int r : {before, row})
        if (r >= 0 && r < model_->rowCount()) viewport()->update(visualRect(model_->index(r)));
}

void ReturnCaseList::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton ? buttonUnder(event->position().toPoint()) : std::pair{-1, -1};
    QListView::mousePressEvent(event);
}

void ReturnCaseList::mouseMoveEvent(QMouseEvent* event) {
    const auto [row, button] = buttonUnder(event->position().toPoint());
    hover(row, button);
    QListView::mouseMoveEvent(event);
}

void ReturnCaseList::mouseReleaseEvent(QMouseEvent* event) {
    const std::pair<int, int> at = buttonUnder(event->position().toPoint());
    const std::pair<int, int> pressed = pressed_;
    pressed_ = {-1, -1};
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && at.second >= 0 && at == pressed) emit buttonClicked(at.first, at.second);
}

void ReturnCaseList::leaveEvent(QEvent* event) {
    hover(-1, -1);
    QListView::leaveEvent(event);
}

void ReturnCaseList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

// --- the panel ---

namespace {

// Of a longer list, the cases whose goods are read before the rows show (many screens of them).
constexpr size_t kCasesReadFirst = 100;

}  // namespace

ReturnCasePanel::ReturnCasePanel(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("returnCasePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("caseSearch"));
    search_->setClearButtonEnabled(true);
    count_ = plainLabel(QString(), TextStyle::BodySmall, this);
    count_->setObjectName(QStringLiteral("caseCount"));
    top->addWidget(search_, 1);
    top->addWidget(count_);
    column->addLayout(top);
    state_ = plainLabel(QString(), this);
    state_->setObjectName(QStringLiteral("caseState"));
    // Under the search, where the rows were: the field stays where it is whatever the search finds.
    state_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    state_->setWordWrap(true);
    state_->setContentsMargins(16, 24, 16, 24);
    column->addWidget(state_);
    list_ = new ReturnCaseList(this);
    column->addWidget(list_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model()->setFilter(text);
        showState();
    });
    connect(list_, &ReturnCaseList::buttonClicked, this, &ReturnCasePanel::act);
    connect(list_, &ReturnCaseList::rowActivated, this, [this](int row) {
        const ReturnCase& c = model()->caseAt(row);
        if (!model()->isBusy(row) && knownReturnCaseKind(c) && !c.creditNoteIds.isEmpty() && !c.candidateSaleIds.isEmpty())
            chooseSale(c);
    });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ReturnCasePanel::showState);
    connect(model(), &QAbstractItemModel::modelReset, this, &ReturnCasePanel::showState);
    followLanguage(this, [this] {
        search_->setPlaceholderText(currentL()(texts::caseSearchHint));
        showState();
    });
}

ReturnCaseModel* ReturnCasePanel::model() const { return list_->caseModel(); }

void ReturnCasePanel::setHandleable(bool handleable) {
    list_->caseDelegate()->setHandleable(handleable);
    list_->reset();
}

void ReturnCasePanel::setCases(std::vector<ReturnCase> cases) {
    const int generation = ++generation_;
    const QStringList missing = model()->creditNotesWithoutGoods(cases);
    if (missing.isEmpty()) {
        fill(std::move(cases));
        return;
    }
    // The goods of every credit note not yet read, off this thread; the list shows the cases once
    // they are there (a newer list given meanwhile wins). Of thousands of cases, those of the first
    // rows are read first and the rows show then; the others' follow in a second read.
    QStringList first = missing, rest;
    if (cases.size() > kCasesReadFirst) {
        first = model()->creditNotesWithoutGoods(
            std::vector<ReturnCase>(cases.begin(), cases.begin() + static_cast<std::ptrdiff_t>(kCasesReadFirst)));
        const QSet<QString> firstSet(first.cbegin(), first.cend());
        for (const QString& id : missing)
            if (!firstSet.contains(id)) rest << id;
    }
    auto pending = std::make_shared<std::vector<ReturnCase>>(std::move(cases));
    continueOn(this, readCreditNoteGoods(scope_->db(), first))
        .then([this, generation, pending, rest](const std::vector<CreditNoteGoods>& goods) {
            model()->addGoods(goods);
            if (generation != generation_) return;
            fill(std::move(*pending));
            if (!rest.isEmpty())
                continueOn(this, readCreditNoteGoods(scope_->db(), rest))
                    .then([this](const std::vector<CreditNoteGoods>& more) { model()->addGoods(more); })
                    .onFailed([this] { failureToast(this, std::current_exception(), "credit note goods"); });
        })
        .onFailed([this, generation, pending] {
            // The cases still show, by their numbers, without their goods.
            failureToast(this, std::current_exception(), "credit note goods");
            if (generation == generation_) fill(std::move(*pending));
        });
}

void ReturnCasePanel::fill(std::vector<ReturnCase> cases) {
    model()->setCases(std::move(cases));
    loaded_ = true;
    showState();
}

void ReturnCasePanel::showState() {
    const L l = currentL();
    const int shown = model()->rowCount(), all = model()->caseCount();
    QString state;
    if (!loaded_) state = l(texts::readingCases);
    else if (all == 0) state = l(texts::noCaseLeft);
    else if (shown == 0) state = texts::noCaseMatches(l, model()->filter().trimmed());
    state_->setText(state);
    state_->setVisible(!state.isEmpty());
    list_->setVisible(shown > 0);
    // The words take the room of the hidden rows, from the top.
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) column->setStretchFactor(state_, shown > 0 ? 0 : 1);
    count_->setText(!loaded_ || all == 0 ? QString()
                    : shown == all       ? texts::casesInAll(l, all)
                                         : texts::casesShown(l, shown, all));
}

void ReturnCasePanel::act(int row, int button) {
    if (row < 0 || row >= model()->rowCount() || model()->isBusy(row)) return;
    const ReturnCaseLayout& layout =
        list_->caseDelegate()->layoutOf(row, list_->viewport()->width(), list_->font());
    if (button < 0 || button >= static_cast<int>(layout.buttons.size())) return;
    const ReturnCaseButton b = layout.buttons[static_cast<size_t>(button)];
    const ReturnCase c = model()->caseAt(row);
    switch (b.kind) {
    case ReturnCaseButton::Kind::Link:
        link(c, b.sale);
        break;
    case ReturnCaseButton::Kind::OtherSales:
        chooseSale(c);
        break;
    case ReturnCaseButton::Kind::Handled:
        markHandled(c);
        break;
    }
}

void ReturnCasePanel::chooseSale(const ReturnCase& c) {
    continueOn(this, chooseCreditNoteSale(this, scope_, c)).then([this, c](const std::optional<int>& sale) {
        const QString key = returnCaseKey(c);
        if (sale && model()->rowOf(key) >= 0 && !model()->isBusy(model()->rowOf(key))) link(c, *sale);
    });
}

void ReturnCasePanel::link(const ReturnCase& c, int sale) {
    if (c.creditNoteIds.isEmpty() || sale < 0 || sale >= c.candidateSaleIds.size()) return;
    const QString key = returnCaseKey(c);
    const QString note = c.creditNotes.value(0), noteId = c.creditNoteIds.value(0);
    const QString saleNumber = c.candidateSales.value(sale), saleId = c.candidateSaleIds.value(sale);
    model()->setBusy(key, true);
    // The answer outlives the panel's window being closed: nothing is shown then.
    QPointer<ReturnCasePanel> self(this);
    const auto refused = [self, key, note](std::exception_ptr error) {
        if (!self) return;
        const L l = currentL();
        QString why;
        try {
            std::rethrow_exception(error);
        } catch (const StateException&) {
            why = texts::creditNoteSettledMeanwhile(l, note);
        } catch (...) {
            why = failureMessage(l, error, "credit note link");
        }
        self->model()->setBusy(key, false);
        self->model()->setProblem(key, why);
        toast(self->window(), why, true);
    };
    // It decides what a sale can still give back: a right of those who may cancel sales; the link is
    // recorded as the choice of who let it through.
    continueOn(this, requirePermissionBy(window(), scope_, Permission::cancelSales))
        .then([this, key, noteId, saleId](const std::optional<QString>& approver) -> QFuture<bool> {
            if (!approver) {
                model()->setBusy(key, false);
                return QtFuture::makeReadyFuture(false);
            }
            return continueOn(this, linkCreditNoteToSale(scope_->db(), scope_->clock(), noteId, saleId, approver,
                                                         scope_->deviceId()))
                .then([] { return true; });
        })
        .then([this, key, note, noteId, saleNumber, saleId](bool done) {
            if (!done) return;
            model()->drop(key);
            toast(window(), texts::creditNoteLinked(currentL(), note, saleNumber));
            emit linked(noteId, saleId);
        })
        .onFailed([refused] { refused(std::current_exception()); });
}

void ReturnCasePanel::markHandled(const ReturnCase& c) {
    const QString key = returnCaseKey(c);
    model()->setBusy(key, true);
    continueOn(this, markReturnCaseHandled(scope_->db(), scope_->clock(), c))
        .then([this, key] { model()->drop(key); })
        .onFailed([this, key] {
            model()->setBusy(key, false);
            failureToast(window(), std::current_exception(), "return case handled");
        });
}

}  // namespace vantrel
