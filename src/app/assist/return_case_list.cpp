#include "app/assist/return_case_list.h"

#include "app/widgets/row_list.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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

namespace {

// Rows beyond which a list is taller than any screen (a row is some 100 px high).
constexpr int kRowsWithBar = 40;

}  // namespace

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
    connect(model_, &ReturnCaseModel::rowsResized, this, &ReturnCaseList::rowsChanged);
    // Goods change what a row says, never its height: nothing is placed again.
    // A new list: the rows in view are laid out again at least as high as they stand (nothing moves
    // under the user), the others when next shown.
    connect(model_, &ReturnCaseModel::casesRenewed, this, [this] {
        delegate_->forgetTexts({});
        QStringList keys;
        QList<int> rows;
        const auto [first, last] = rowsInView();
        for (int row = first; row >= 0 && row <= last; ++row) {
            keys << model_->keyAt(row);
            rows << row;
        }
        if (!keys.isEmpty()) rowsChanged(keys, rows);
    });
    // The rows in view that show them are painted again (their layouts are made again as they are).
    connect(model_, &ReturnCaseModel::goodsCame, this, [this](const QSet<QString>& ids) {
        const auto [first, last] = rowsInView();
        for (int row = first; row >= 0 && row <= last; ++row)
            for (const QString& id : model_->caseAt(row).creditNoteIds)
                if (ids.contains(id)) {
                    viewport()->update();
                    return;
                }
    });
    stillClock_.start();
    // A new list or search starts at its top.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { anchor_ = {}; });
    // A list of many rows keeps its scroll bar from the start: one that appears once the rows are
    // placed narrows them, and thousands of rows would be placed twice.
    const auto barFollowsRows = [this] {
        setVerticalScrollBarPolicy(model_->rowCount() > kRowsWithBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    };
    connect(model_, &QAbstractItemModel::modelReset, this, barFollowsRows);
    connect(model_, &QAbstractItemModel::rowsInserted, this, barFollowsRows);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, barFollowsRows);
    // The row the user sees going (linked, handled): the row after it takes its place, else the one
    // before it stays where it is.
    // Where the row stood is the anchor's own (the view forgets where its rows stand before this).
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        const int row = anchorRow();
        if (row < first || row > last) return;
        const int top = anchor_.bottom ? anchor_.y + 1 - delegate_->layoutOf(row, viewport()->width(), font()).height
                                       : anchor_.y;
        if (last + 1 < model_->rowCount())
            anchor_ = {model_->keyAt(last + 1), top, false, first};
        else if (first > 0)
            anchor_ = {model_->keyAt(first - 1), top - 1, true, first - 1};
        else
            anchor_ = {};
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

std::pair<int, int> ReturnCaseList::rowsInView() const {
    const int rows = model_->rowCount();
    if (rows == 0) return {-1, -1};
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    const int first = top.isValid() ? top.row() : std::max(anchorRow(), 0);
    int last = first;
    while (last + 1 < rows) {
        const QRect next = visualRect(model_->index(last + 1));
        if (!next.isValid() || next.top() >= viewport()->height()) break;
        ++last;
    }
    return {first, last};
}

void ReturnCaseList::noteAnchor() {
    if (laying_ || placing_) return;
    if (model_->rowCount() == 0) {
        anchor_ = {};
        return;
    }
    const int width = viewport()->width();
    const bool pointed = pointer_ && viewport()->rect().contains(*pointer_);
    QModelIndex index = pointed ? indexAt(*pointer_) : QModelIndex();
    if (!index.isValid()) index = indexAt(QPoint(width / 2, 0));
    if (!index.isValid()) return;
    const QRect rect = visualRect(index);
    // Under the pointer, the part pointed at stays: its title (and goods) hang from its top, its
    // sentence and buttons from its bottom (the goods coming in between).
    bool bottom = false;
    if (pointed && rect.contains(*pointer_)) {
        for (const ReturnCaseText& t : delegate_->layoutOf(index.row(), width, font()).texts)
            if (t.part == ReturnCaseText::Part::Sentence) bottom = pointer_->y() >= rect.top() + t.box.top();
    }
    anchor_ = {model_->keyAt(index.row()), bottom ? rect.bottom() : rect.top(), bottom, index.row()};
}

void ReturnCaseList::measureAroundAnchor() {
    const int rows = model_->rowCount();
    if (rows == 0 || !isVisible()) return;
    const int width = viewport()->width(), height = viewport()->height();
    const QFont f = font();
    int row = anchorRow();
    int y = anchor_.y;
    if (row < 0) {
        row = 0;
        y = 0;
    } else if (anchor_.bottom) {
        y = anchor_.y + 1 - delegate_->layoutOf(row, width, f).height;
    }
    for (int r = row, at = y; r < rows && at < height; ++r) at += delegate_->layoutOf(r, width, f).height;
    for (int r = row - 1, at = y; r >= 0 && at > 0; --r) at -= delegate_->layoutOf(r, width, f).height;
}

void ReturnCaseList::layOutKeepingAnchor(bool atEnd) {
    QScrollBar* bar = verticalScrollBar();
    measureAroundAnchor();
    laying_ = true;
    delegate_->beginPlacing(viewport()->width(), font());
    QListView::doItemsLayout();
    delegate_->endPlacing();
    if (atEnd) {
        bar->setValue(bar->maximum());
    } else if (const int row = anchorRow(); row >= 0) {
        anchor_.row = row;
        const QRect placed = rectForIndex(model_->index(row));
        bar->setValue(anchor_.bottom ? placed.bottom() - anchor_.y : placed.top() - anchor_.y);
    } else {
        bar->setValue(0);
    }
    laying_ = false;
}

void ReturnCaseList::doItemsLayout() {
    if (placing_ || laying_) {
        delegate_->beginPlacing(viewport()->width(), font());
        QListView::doItemsLayout();
        delegate_->endPlacing();
        return;
    }
    const bool atEnd = showsTheEnd();
    layOutKeepingAnchor(atEnd);
    // Within a paint (a layout that was due, asked for by the rows' lookup) nothing moves: right after.
    if (painting_) QTimer::singleShot(0, this, [this] { settleShownRows(); });
    else settleShownRows();
    noteAnchor();
    // Every row not laid out yet, from the first, a slice at a time.
    nextToMeasure_ = 0;
    placesStale_ = false;
    sincePlaced_.start();
    measuring_->start();
    emit viewMoved();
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
        if (delegate_->layoutOf(row, width, f).height != placedHeight(row)) moved = true;
    }
    return moved;
}

int ReturnCaseList::placedHeight(int row) const {
    // The room the view placed the row in, up to the next row (the view gives a row's rectangle the
    // height it would have now, wherever it was placed).
    const int top = rectForIndex(model_->index(row)).top();
    return row + 1 < model_->rowCount() ? rectForIndex(model_->index(row + 1)).top() - top : contentsSize().height() - top;
}

void ReturnCaseList::settleShownRows() {
    if (placing_ || laying_) return;
    // Placing them again brings others into view, which may differ in turn: a few rounds at most.
    for (int round = 0; round < 3 && measureShownRows(); ++round) placeRowsAgain();
}

void ReturnCaseList::placeRowsAgain() {
    if (placing_ || laying_) return;
    // A layout that was due first (it keeps the anchor too).
    executeDelayedItemsLayout();
    placing_ = true;
    placesStale_ = false;
    sincePlaced_.start();
    layOutKeepingAnchor(showsTheEnd());
    viewport()->update();
    placing_ = false;
    noteAnchor();
}

int ReturnCaseList::anchorRow() const { return model_->rowOf(anchor_.key, anchor_.row); }

void ReturnCaseList::rowsChanged(const QStringList& keys, const QList<int>& rows) {
    if (keys.isEmpty()) {
        delegate_->forget({});
        scheduleDelayedItemsLayout();
        return;
    }
    delegate_->forget(keys, rows);
    // Laid out again, those in view now (placed again only where a height changed: most often it is
    // kept and nothing moves), and painted anew.
    nextToMeasure_ = 0;
    measuring_->start();
    settleShownRows();
    viewport()->update();
}

void ReturnCaseList::measureSome() {
    QElapsedTimer slice;
    slice.start();
    const int width = viewport()->width(), rows = model_->rowCount();
    const QFont f = font();
    while (nextToMeasure_ < rows && slice.elapsed() < kMeasureSliceMs) {
        const int row = nextToMeasure_++;
        if (delegate_->isMeasured(row, width, f)) continue;
        // Against the room the row stands in now (its shape's, or its own before it changed).
        if (delegate_->measure(row, width, f) != placedHeight(row)) placesStale_ = true;
    }
    const bool done = nextToMeasure_ >= rows;
    if (placesStale_ && (done || sincePlaced_.elapsed() >= kPlaceAgainMs)) placeRowsAgain();
    if (!done) measuring_->start();
}

void ReturnCaseList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (laying_ || placing_) return;
    // What the user scrolled to is what stays; the rows coming into view, whole before they are
    // painted.
    noteAnchor();
    settleShownRows();
    emit viewMoved();
}

void ReturnCaseList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Another width, other heights: the rows are placed again (a change of height alone needs no
    // other heights).
    if (viewport()->width() != measuredWidth_) {
        measuredWidth_ = viewport()->width();
        scheduleDelayedItemsLayout();
    }
    emit viewMoved();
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
    noteShown();
}

size_t ReturnCaseList::lookOf(int row) const {
    const ReturnCaseLayout& layout = delegate_->layoutOf(row, viewport()->width(), font());
    size_t look = qHashMulti(0, layout.height, layout.settled, layout.buttons.size());
    for (const ReturnCaseButton& b : layout.buttons)
        look = qHashMulti(look, b.rect.x(), b.rect.y(), b.rect.width(), b.rect.height(), static_cast<int>(b.kind), b.sale);
    return look;
}

void ReturnCaseList::noteShown() {
    const qint64 now = stillClock_.elapsed();
    QHash<QString, Shown> shown;
    const auto [first, last] = rowsInView();
    for (int row = first; row >= 0 && row <= last; ++row) {
        const QString key = model_->keyAt(row);
        const Shown seen{visualRect(model_->index(row)), lookOf(row), now};
        const auto before = shown_.constFind(key);
        shown.insert(key, before != shown_.constEnd() && before->rect == seen.rect && before->look == seen.look ? *before
                                                                                                                : seen);
    }
    shown_ = std::move(shown);
}

bool ReturnCaseList::shownStill(int row) const {
    const auto it = shown_.constFind(model_->keyAt(row));
    return it != shown_.constEnd() && it->rect == visualRect(model_->index(row)) && it->look == lookOf(row) &&
           stillClock_.elapsed() - it->since >= kStillBeforePress;
}

bool ReturnCaseList::actsOnPressAt(QPoint at) const {
    const auto [row, button] = buttonUnder(at);
    return button >= 0 && !model_->isBusy(row) && shownStill(row);
}

void ReturnCaseList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A press makes its row the current one, which the view would scroll into view: the rows would
    // move under the pointer that pressed.
    if (keepingPlace_) return;
    QListView::scrollTo(index, hint);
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
    const QPoint at = event->position().toPoint();
    pointer_ = at;
    pressed_.reset();
    if (event->button() == Qt::LeftButton) {
        const auto [row, button] = buttonUnder(at);
        // Only a row the owner saw standing there: one that just came under the pointer takes nothing.
        if (button >= 0 && shownStill(row)) {
            const ReturnCaseButton& b =
                delegate_->layoutOf(row, viewport()->width(), font()).buttons[static_cast<size_t>(button)];
            pressed_ = Pressed{model_->keyAt(row), static_cast<int>(b.kind),
                               model_->caseAt(row).candidateSaleIds.value(b.sale), at, row};
        }
    }
    noteAnchor();
    keepingPlace_ = true;
    QListView::mousePressEvent(event);
    keepingPlace_ = false;
}

void ReturnCaseList::mouseMoveEvent(QMouseEvent* event) {
    pointer_ = event->position().toPoint();
    const auto [row, button] = buttonUnder(*pointer_);
    hover(row, button);
    noteAnchor();
    QListView::mouseMoveEvent(event);
}

void ReturnCaseList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const std::optional<Pressed> pressed = std::exchange(pressed_, std::nullopt);
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressed) return;
    // The button pressed, of the case pressed, wherever it is now: released on it, or where it was
    // pressed (the row moved, not the pointer).
    const int row = model_->rowOf(pressed->key, pressed->row);
    if (row < 0) return;
    // A copy: finding where the row is drawn may lay rows out, and the layouts kept move.
    const std::vector<ReturnCaseButton> buttons = delegate_->layoutOf(row, viewport()->width(), font()).buttons;
    const ReturnCase& c = model_->caseAt(row);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ReturnCaseButton& b = buttons[i];
        if (static_cast<int>(b.kind) != pressed->kind || c.candidateSaleIds.value(b.sale) != pressed->saleId) continue;
        const QRect drawn = ReturnCaseDelegate::placed(visualRect(model_->index(row)), b.rect, layoutDirection());
        if (drawn.contains(at) || (at - pressed->at).manhattanLength() < QApplication::startDragDistance())
            emit buttonClicked(row, static_cast<int>(i));
        return;
    }
}

void ReturnCaseList::leaveEvent(QEvent* event) {
    hover(-1, -1);
    QListView::leaveEvent(event);
}

bool ReturnCaseList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        // Off the rows (onto the scroll bar, out of the window): the row at the top is what stays.
        pointer_.reset();
        noteAnchor();
    }
    return QListView::viewportEvent(event);
}

void ReturnCaseList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    if (!currentIndex().isValid() && model_->rowCount() > 0) {
        // The keys move from the row at the top, where the view stands: the view would take the first
        // row of the list for the key's start, and Ctrl+End would go to the top.
        keepingPlace_ = true;
        selectionModel()->setCurrentIndex(model_->index(std::max(rowsInView().first, 0)), QItemSelectionModel::NoUpdate);
        keepingPlace_ = false;
    }
    QListView::keyPressEvent(event);
}

// --- the panel ---

namespace {

// Of a longer list, the cases whose goods are read before the rows show (many screens of them).
constexpr qsizetype kCasesReadFirst = 100;
// The credit notes whose goods are read at a time after them: the store's worker is not held long
// by one read, the rows in view come next, and the screen adds each batch in a few milliseconds
// (a batch four times larger held a busy PC's screen some 70 to 110 ms as it came).
constexpr qsizetype kGoodsBatch = 500;
// At most this many rows are ever in view (a row is some 100 px high).
constexpr int kRowsInAScreen = 40;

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
        if (!model()->isBusy(row) && !model()->isSettled(row) && knownReturnCaseKind(c) && !c.creditNoteIds.isEmpty() &&
            !c.candidateSaleIds.isEmpty())
            chooseSale(c, row);
    });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ReturnCasePanel::showState);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &ReturnCasePanel::showState);
    connect(model(), &QAbstractItemModel::modelReset, this, &ReturnCasePanel::showState);
    // The goods of the rows the user goes to, before the others'.
    connect(list_, &ReturnCaseList::viewMoved, this, &ReturnCasePanel::readGoods);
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

void ReturnCasePanel::setCases(ReturnCases cases) {
    goodsFailed_ = false;
    // The rows show at once, each keeping the room of its goods until they come. The goods of the
    // first rows are asked for first; of a longer list, those of the next batch at once too, ahead
    // of whatever the store's worker is given next (the data check's whole check); the others'
    // follow, the rows in view first.
    QSet<QString> skip = asked_;
    QStringList first;
    for (const QString& id : model()->creditNotesWithoutGoods(cases, kCasesReadFirst))
        if (!skip.contains(id)) {
            skip.insert(id);
            first << id;
        }
    QStringList ahead;
    if (!batchOnItsWay_ && cases.size() > kCasesReadFirst)
        for (auto it = cases.cbegin() + kCasesReadFirst; it != cases.cend() && ahead.size() < kGoodsBatch; ++it)
            for (const QString& id : it->creditNoteIds)
                if (!skip.contains(id) && model()->goodsOf(id) == nullptr) {
                    skip.insert(id);
                    ahead << id;
                }
    if (!first.isEmpty()) read(first, false);
    if (!ahead.isEmpty()) read(ahead, true);
    fill(std::move(cases));
}

void ReturnCasePanel::read(const QStringList& ids, bool batch) {
    for (const QString& id : ids) asked_.insert(id);
    if (batch) batchOnItsWay_ = true;
    continueOn(this, readCreditNoteGoods(scope_->db(), ids))
        .then([this, ids, batch](std::vector<CreditNoteGoods> goods) {
            for (const QString& id : ids) asked_.remove(id);
            if (batch) batchOnItsWay_ = false;
            model()->addGoods(std::move(goods), ids);
            readGoods();
        })
        .onFailed([this, ids, batch] {
            for (const QString& id : ids) asked_.remove(id);
            if (batch) batchOnItsWay_ = false;
            // The rows still show, by their numbers, without their goods.
            if (!goodsFailed_) failureToast(this, std::current_exception(), "credit note goods");
            goodsFailed_ = true;
        });
}

void ReturnCasePanel::readGoods() {
    if (!loaded_ || goodsFailed_) return;
    // The rows in view and a screen of them either side, as soon as the user sees them.
    const auto [first, last] = list_->rowsInView();
    if (first >= 0) {
        const int screen = std::min(last - first + 1, kRowsInAScreen);
        const QStringList shown = model()->creditNotesWithoutGoodsOfRows(first - screen, last + screen, asked_);
        if (!shown.isEmpty()) {
            read(shown, false);
            return;
        }
    }
    // Then the list's, in its order, one batch at a time.
    if (batchOnItsWay_) return;
    const QStringList batch = model()->creditNotesWithoutGoodsFrom(&readFrom_, kGoodsBatch, asked_);
    if (!batch.isEmpty()) read(batch, true);
}

void ReturnCasePanel::fill(ReturnCases cases) {
    model()->setCases(std::move(cases));
    loaded_ = true;
    readFrom_ = 0;
    showState();
    readGoods();
}

void ReturnCasePanel::showState() {
    const L l = currentL();
    const int rows = model()->rowCount();
    // What is left to decide: the rows the owner settled here stay, and count no more.
    const int shown = model()->openRowCount(), all = model()->openCaseCount();
    QString state;
    if (!loaded_) state = l(texts::readingCases);
    else if (model()->caseCount() == 0) state = l(texts::noCaseLeft);
    else if (rows == 0) state = texts::noCaseMatches(l, model()->filter().trimmed());
    state_->setText(state);
    state_->setVisible(!state.isEmpty());
    list_->setVisible(rows > 0);
    // The words take the room of the hidden rows, from the top.
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) column->setStretchFactor(state_, rows > 0 ? 0 : 1);
    // Once every case shown was settled here, beside the search (the rows stay where they are).
    count_->setText(!loaded_ || model()->caseCount() == 0 ? QString()
                    : all == 0                            ? l(texts::noCaseLeft)
                    : shown == all                        ? texts::casesInAll(l, all)
                                                          : texts::casesShown(l, shown, all));
}

void ReturnCasePanel::act(int row, int button) {
    if (row < 0 || row >= model()->rowCount() || model()->isBusy(row) || model()->isSettled(row)) return;
    const ReturnCaseLayout& layout =
        list_->caseDelegate()->layoutOf(row, list_->viewport()->width(), list_->font());
    if (button < 0 || button >= static_cast<int>(layout.buttons.size())) return;
    const ReturnCaseButton b = layout.buttons[static_cast<size_t>(button)];
    const ReturnCase c = model()->caseAt(row);
    switch (b.kind) {
    case ReturnCaseButton::Kind::Link:
        link(c, b.sale, row);
        break;
    case ReturnCaseButton::Kind::OtherSales:
        chooseSale(c, row);
        break;
    case ReturnCaseButton::Kind::Handled:
        markHandled(c, row);
        break;
    }
}

void ReturnCasePanel::chooseSale(const ReturnCase& c, int row) {
    continueOn(this, chooseCreditNoteSale(this, scope_, c)).then([this, c, row](const std::optional<int>& sale) {
        const QString key = returnCaseKey(c);
        const int now = model()->rowOf(key, row);
        if (sale && now >= 0 && !model()->isBusy(now) && !model()->isSettled(now)) link(c, *sale, now);
    });
}

void ReturnCasePanel::link(const ReturnCase& c, int sale, int row) {
    if (c.creditNoteIds.isEmpty() || sale < 0 || sale >= c.candidateSaleIds.size()) return;
    const QString key = returnCaseKey(c);
    const QString note = c.creditNotes.value(0), noteId = c.creditNoteIds.value(0);
    const QString saleNumber = c.candidateSales.value(sale), saleId = c.candidateSaleIds.value(sale);
    model()->setBusy(key, true, row);
    // The answer outlives the panel's window being closed: nothing is shown then.
    QPointer<ReturnCasePanel> self(this);
    const auto refused = [self, key, note, row](std::exception_ptr error) {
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
        self->model()->setBusy(key, false, row);
        self->model()->setProblem(key, why, row);
        toast(self->window(), why, true);
    };
    // It decides what a sale can still give back: a right of those who may cancel sales; the link is
    // recorded as the choice of who let it through.
    continueOn(this, requirePermissionBy(window(), scope_, Permission::cancelSales))
        .then([this, c, key, noteId, saleId, row](const std::optional<QString>& approver) -> QFuture<bool> {
            if (!approver) {
                model()->setBusy(key, false, row);
                return QtFuture::makeReadyFuture(false);
            }
            // Stored, it is settled for every list of this PC at once, whether this one is still
            // open or not.
            return continueOn(this, NoticesModel::of(scope_).settleHere(
                                        c, linkCreditNoteToSale(scope_->db(), scope_->clock(), noteId, saleId,
                                                                approver, scope_->deviceId())))
                .then([] { return true; });
        })
        .then([this, key, note, noteId, saleNumber, saleId, row](bool done) {
            if (!done) return;
            model()->settle(key, {ReturnCaseSettlement::How::Linked, note, saleNumber}, row);
            showState();
            toast(window(), texts::creditNoteLinked(currentL(), note, saleNumber));
            emit linked(noteId, saleId);
        })
        .onFailed([refused] { refused(std::current_exception()); });
}

void ReturnCasePanel::markHandled(const ReturnCase& c, int row) {
    const QString key = returnCaseKey(c);
    model()->setBusy(key, true, row);
    continueOn(this, NoticesModel::of(scope_).settleHere(c, markReturnCaseHandled(scope_->db(), scope_->clock(), c)))
        .then([this, key, row] {
            model()->settle(key, {ReturnCaseSettlement::How::Handled, {}, {}}, row);
            showState();
        })
        .onFailed([this, key, row] {
            model()->setBusy(key, false, row);
            failureToast(window(), std::current_exception(), "return case handled");
        });
}

}  // namespace vantrel
