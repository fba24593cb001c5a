/*
 * Shows the open orders as kitchen tickets and sends taps back as status writes. Data flows one
 * way: advance() and finishTicket() write through the restaurant service without touching the
 * lines on screen, and rebuild() runs when the open orders or tables report a change. rebuild()
 * reuses tickets that are still right and ends in place(), which sets every position by hand
 * because the board has no layout. The minute tick takes a shorter path and only updates ages and
 * colours on the existing tickets.
 */
#include "modules/restaurant/kitchen_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/pill.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

namespace {

// Tied to kitchenTicketWidth(), which subtracts 32 (twice this margin) and 12 per gap; change them
// together or the columns no longer fill the width.
constexpr int kMargin = 16;
constexpr int kGap = 12;

QFont pointFont(const QFont& base, qreal points, bool bold, bool strike = false) {
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStrikeOut(strike);
    return f;
}

}  // namespace

// Builds the ticket once for fixed data; no method changes its lines later, so a changed order
// needs a new view. The age pill stays empty and the frame unstyled until setNow() is called.
KitchenTicketView::KitchenTicketView(const KitchenTicketData& data, const QString& title, QWidget* parent)
    : QFrame(parent), data_(data), title_(title) {
    const L l = currentL();
    const AppColors& colors = appColors();
    setObjectName(QStringLiteral("kitchenTicket"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(14, 12, 14, 12);
    box->setSpacing(8);
    auto* head = new QHBoxLayout;
    QLabel* name = plainLabel(title, this);
    name->setFont(pointFont(font(), 18, true));
    name->setWordWrap(true);
    alignToLeadingSide(name);
    head->addWidget(name, 1);
    age_ = new Pill(QString(), colors.warning, this);
    head->addWidget(age_, 0, Qt::AlignTop);
    box->addLayout(head);
    for (const db::OrderItem& item : data_.lines) {
        const bool ready = item.status == db::orderItemStatuses::ready;
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("kitchenLine"));
        row->setCursor(Qt::PointingHandCursor);
        // A plain QWidget has no clicked signal, so the ticket watches its rows and recognises the
        // tap itself in eventFilter().
        row->installEventFilter(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        auto* icon = new QLabel(row);
        icon->setPixmap(materialIconPixmap(ready ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                           22, ready ? colors.ok : palette().color(QPalette::PlaceholderText),
                                           devicePixelRatioF(), ready ? IconStyle::Filled : IconStyle::Outlined));
        h->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        QLabel* text = plainLabel(formatQty(item.qty) + QStringLiteral(" × ") + item.label, row);
        text->setFont(pointFont(font(), 15, true, ready));
        text->setWordWrap(true);
        alignToLeadingSide(text);
        texts->addWidget(text);
        // A note of nothing but spaces counts as none, so it leaves no blank line under the dish.
        if (item.note && !item.note->trimmed().isEmpty()) {
            QLabel* note = plainLabel(*item.note, row);
            note->setWordWrap(true);
            alignToLeadingSide(note);
            QPalette p = note->palette();
            p.setColor(QPalette::WindowText, colors.warning);
            note->setPalette(p);
            note->setStyleSheet(QStringLiteral("color: %1;").arg(colors.warning.name()));
            texts->addWidget(note);
        }
        h->addLayout(texts, 1);
        box->addWidget(row);
        // Rows and data_.lines must stay parallel: eventFilter() uses the index of the tapped row
        // to find its line.
        rows_.push_back(row);
    }
    box->addStretch(1);
    // One line still marked sent is enough for "All ready"; "Served" appears once all the lines
    // are ready. finishTicket() makes the same choice with anySent().
    action_ = makeButton(l(data_.anySent() ? texts::rest::allReady : texts::rest::itemServed), ButtonVariant::Filled, this);
    connect(action_, &QPushButton::clicked, this, &KitchenTicketView::actionPressed);
    box->addWidget(action_);
}

QColor KitchenTicketView::accent() const { return late_ ? appColors().danger : appColors().warning; }

void KitchenTicketView::setNow(const QDateTime& now) {
    const int64_t age = minutesSince(data_.kitchenTime, now);
    const bool late = isLate(age);
    age_->setText(minutesText(currentL(), age));
    // The age text changes every minute, but the style sheet is set again only when the ticket
    // crosses into or out of late. hasAge_ lets the first call through, since late_ starts as
    // false and a fresh ticket would otherwise never get its frame.
    if (hasAge_ && late == late_) return;
    hasAge_ = true;
    // Has to be set before accent() is called below, as accent() picks the colour from late_.
    late_ = late;
    age_->setColor(accent());
    // The selector names this frame by its object name; QLabel is a QFrame too, so a bare QFrame
    // rule would draw the border around every label inside.
    setStyleSheet(QStringLiteral("QFrame#kitchenTicket { border: 2px solid %1; border-radius: 16px; background: %2; }")
                      .arg(accent().name(), appColors().card.name()));
}

bool KitchenTicketView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        for (size_t i = 0; i < rows_.size(); ++i) {
            // Acts on release, and only within the row, so a press can be called off by dragging
            // away before letting go.
            if (rows_[i] == watched && e->button() == Qt::LeftButton &&
                rows_[i]->rect().contains(e->position().toPoint())) {
                emit lineTapped(data_.lines[i]);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

KitchenScreen::KitchenScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    const L l = currentL();
    setObjectName(QStringLiteral("kitchenScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 12, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(kMargin, 0, kMargin, 0);
    title_ = plainLabel(l(texts::rest::kitchenTitle), TextStyle::PageTitle, this);
    bar->addWidget(title_, 1);
    box->addLayout(bar);
    empty_ = new EmptyState(QStringLiteral("soup_kitchen"), l(texts::rest::nothingToPrepare), nullptr, this);
    box->addWidget(empty_, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // place() works out the board's size itself, so the scroll area must not stretch it to the
    // viewport.
    scroll_->setWidgetResizable(false);
    board_ = new QWidget(scroll_);
    scroll_->setWidget(board_);
    // The viewport can change size without the screen doing so, for example when the vertical
    // scroll bar appears; eventFilter() then places the tickets again.
    scroll_->viewport()->installEventFilter(this);
    box->addWidget(scroll_, 1);
    scope_->tables();
    connect(&scope_->tables(), &ObservableBase::changed, this, &KitchenScreen::rebuild);
    connect(&scope_->openOrders(), &ObservableBase::changed, this, &KitchenScreen::rebuild);
    startMinuteTick(this, [this] { tick(); });
    rebuild();
}

// Tickets whose order, lines and title are unchanged are kept as they are: a sending or a tap
// builds the one ticket it changed, not the whole display.
void KitchenScreen::rebuild() {
    const L l = currentL();
    const QDateTime now = scope_->platform().now();
    const auto& tables = scope_->tables().value();
    QHash<QString, KitchenTicketView*> old;
    // Starts with every ticket on display; those kept are taken out in the loop, so what is left
    // at the end is out of date.
    for (KitchenTicketView* t : tickets_) old.insert(t->data().order.id, t);
    std::vector<KitchenTicketView*> next;
    for (const KitchenTicketData& data : kitchenTickets(scope_->openOrders().value())) {
        // A delivery has no table: it is titled like a take-away order.
        const QString title = tableTitle(l, tables, data.order.tableId);
        KitchenTicketView* kept = old.value(data.order.id);
        // The title is compared as well because it comes from the tables, not the order: renaming
        // a table changes it while the data stay equal.
        if (kept && kept->data() == data && kept->title() == title) {
            old.remove(data.order.id);
            next.push_back(kept);
            continue;
        }
        auto* t = new KitchenTicketView(data, title, board_);
        // Gives the new ticket its age and frame at once, rather than at the next minute tick.
        t->setNow(now);
        connect(t, &KitchenTicketView::lineTapped, this, &KitchenScreen::advance);
        connect(t, &KitchenTicketView::actionPressed, this, [this, t] {
            // Busy until the ticket comes back changed (a new ticket) or the writes fail.
            t->actionButton()->setEnabled(false);
            finishTicket(t->data(), t);
        });
        // A child widget added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        t->show();
        next.push_back(t);
    }
    // Covers both orders that no longer have a ticket and tickets replaced by a newer view of the
    // same order.
    for (KitchenTicketView* gone : old) {
        gone->hide();
        // Deletion waits for the event loop, because a signal from this very ticket may still be
        // on the call stack; hiding it first takes it off the display right away.
        gone->deleteLater();
    }
    tickets_ = std::move(next);
    empty_->setVisible(tickets_.empty());
    scroll_->setVisible(!tickets_.empty());
    place();
}

void KitchenScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    const L l = currentL();
    title_->setText(l(texts::rest::kitchenTitle));
    empty_->setText(l(texts::rest::nothingToPrepare));
    // Every ticket again, in the new words and direction.
    for (KitchenTicketView* t : tickets_) {
        t->hide();
        t->deleteLater();
    }
    // Must be emptied before rebuild(): data and titles may well be equal in both languages, and
    // the old tickets would then be kept with their old words.
    tickets_.clear();
    rebuild();
}

void KitchenScreen::tick() {
    const QDateTime now = scope_->platform().now();
    // The tickets' sizes and positions are left alone, so nothing is placed again here.
    for (KitchenTicketView* t : tickets_) t->setNow(now);
}

void KitchenScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool KitchenScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

// Tickets flow in rows; each row is as high as its highest ticket.
void KitchenScreen::place() {
    // Qualified because the local variable of the same name already hides the member function
    // within its own initialiser. The lower bound keeps the width positive before the first
    // layout.
    const double width = std::max(1, QWidget::width());
    columns_ = kitchenColumns(width);
    ticketWidth_ = kitchenTicketWidth(width);
    // Rounded down so that a ticket never runs past its share of the width: at 1000 px there are 3
    // columns of 314.67, drawn 314 wide.
    const int w = std::max(1, static_cast<int>(std::floor(ticketWidth_)));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int boardWidth = std::max(1, scroll_->viewport()->width());
    int y = kMargin;
    for (size_t start = 0; start < tickets_.size(); start += static_cast<size_t>(columns_)) {
        int rowHeight = 0;
        const size_t end = std::min(tickets_.size(), start + static_cast<size_t>(columns_));
        // Wrapped labels make the height depend on the width, so it is asked for at the final
        // width; a ticket that reports none (zero or negative) falls back to its size hint.
        for (size_t i = start; i < end; ++i) rowHeight = std::max(rowHeight, tickets_[i]->heightForWidth(w) > 0
                                                                                  ? tickets_[i]->heightForWidth(w)
                                                                                  : tickets_[i]->sizeHint().height());
        for (size_t i = start; i < end; ++i) {
            const int column = static_cast<int>(i - start);
            // Computed from the unrounded width so that rounding errors do not add up: at 1000 px
            // column 2 starts at 16 + round(2 × 326.67) = 669.
            int x = kMargin + static_cast<int>(std::lround(column * (ticketWidth_ + kGap)));
            // Mirrors the position for right-to-left languages, so the first ticket stands at the
            // right: at 1000 px column 0 moves from 16 to 1000 - 16 - 314 = 670.
            if (rtl) x = static_cast<int>(width) - x - w;
            tickets_[i]->setGeometry(x, y, w, rowHeight);
        }
        y += rowHeight + kGap;
    }
    // The loop leaves a gap after the last row, which is swapped for the bottom margin: two rows
    // of 100 end at y = 240, and the board is 240 + 16 - 12 = 244 high.
    board_->resize(boardWidth, y + kMargin - kGap);
}

void KitchenScreen::advance(const db::OrderItem& item) {
    // Anything but sent goes to served; that fits because tickets hold no lines other than sent
    // and ready ones.
    const QString next = item.status == db::orderItemStatuses::sent ? db::orderItemStatuses::ready
                                                                    : db::orderItemStatuses::served;
    // The write may fail after the screen has been deleted; the QPointer is null then, where a
    // captured this would dangle.
    QPointer<KitchenScreen> self(this);
    continueOn(this, restaurantServiceOf(scope_).setItemStatus(item.id, next)).onFailed([self] {
        failureToast(self, std::current_exception(), "kitchen line");
    });
}

void KitchenScreen::finishTicket(const KitchenTicketData& ticket, KitchenTicketView* view) {
    // Decided once for the whole ticket, so every line gets the same target status even though the
    // writes happen one by one.
    const bool anySent = ticket.anySent();
    RestaurantService service = restaurantServiceOf(scope_);
    QFuture<void> chain = QtFuture::makeReadyFuture();
    QPointer<KitchenScreen> self(this);
    for (const db::OrderItem& item : ticket.lines) {
        // With lines sent, ready, sent, the first and third become ready and the second is left
        // alone; serving them takes another press.
        if (anySent && item.status != db::orderItemStatuses::sent) continue;
        // Copied because the continuation may run after the ticket's view, and the data this
        // reference points into, are gone.
        const QString id = item.id;
        const QString to = anySent ? db::orderItemStatuses::ready : db::orderItemStatuses::served;
        // Each round hangs its write on the previous one, so the loop only builds the chain and
        // the writes follow in line order. A ticket without lines leaves the chain at its finished
        // start.
        chain = continueOn(this, chain).then([service, id, to]() mutable { return service.setItemStatus(id, to); }).future();
    }
    // rebuild() may replace the view while the writes are still running, and callers may pass none
    // at all; both cases read as null in the handler.
    QPointer<KitchenTicketView> ticketView(view);
    continueOn(this, chain).onFailed([self, ticketView] {
        // Only a failure enables the button again, so the user can retry; anySent() is then
        // evaluated afresh on the ticket's data.
        if (ticketView) ticketView->actionButton()->setEnabled(true);
        failureToast(self, std::current_exception(), "kitchen ticket");
    });
}

}  // namespace vantrel
