/*
 * Shows a notice as a child of its context's window and keeps at most one as current. toast and
 * toastUndo build it, then start dismisses the one before, sets a timer if given a time, and
 * places and shows it. From then on an event filter on the window and the notice area places it
 * again as they change. dismiss ends it, whether by timer, button or successor.
 */
#include "app/widgets/toast.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "l10n/common_texts.h"

namespace vantrel {

// Reads as null once the notice is deleted, also when its window takes it along as a child.
QPointer<Toast> Toast::current_;

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
// Below this a notice's words would stand a few to a line: the window's foot serves better.
constexpr int kMinAreaWidth = 280;
const char* const kNoticeArea = "vantrelNoticeArea";

// The notice area marked on `context` or the nearest of its parents, in its window.
QWidget* noticeAreaOf(QWidget* context) {
    for (QWidget* w = context; w != nullptr; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QWidget*>(w->property(kNoticeArea).value<QObject*>())) return area;
        // Stops at the window, so a dialog doesn't use an area marked on the window behind it.
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

void setNoticeArea(QWidget* screen, QWidget* area) { screen->setProperty(kNoticeArea, QVariant::fromValue<QObject*>(area)); }

Toast::Toast(QWidget* context, const QString& message, bool error)
    : QFrame(context->window()), area_(noticeAreaOf(context)), error_(error) {
    QWidget* window = context->window();
    setObjectName(QStringLiteral("toast"));
    setProperty("error", error);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(8);
    label_ = plainLabel(message, this);
    label_->setObjectName(QStringLiteral("toastMessage"));
    label_->setWordWrap(true);
    label_->setMinimumHeight(32);
    row->addWidget(label_, 1);
    window->installEventFilter(this);
    if (area_) area_->installEventFilter(this);
}

QString Toast::message() const { return label_->text(); }
int Toast::timeoutMs() const { return timer_ != nullptr ? timer_->interval() : 0; }
Toast* Toast::current() { return current_.data(); }

void Toast::dismiss() {
    if (current_ == this) current_.clear();
    hide();
    // Deferred because a click on the notice's own button can be what leads here.
    deleteLater();
}

void Toast::start(int ms) {
    if (current_ && current_ != this) current_->dismiss();
    current_ = this;
    if (ms > 0) {
        timer_ = new QTimer(this);
        timer_->setSingleShot(true);
        timer_->setInterval(ms);
        connect(timer_, &QTimer::timeout, this, &Toast::dismiss);
        timer_->start();
    }
    place();
    show();
    raise();
}

void Toast::place() {
    QWidget* window = parentWidget();
    // The whole window, or the screen's notice area while it is shown in this window and wide enough.
    QRect under = window->rect();
    // With both margins counted, the area must be at least 312 wide to be used.
    if (area_ && area_->isVisible() && area_->window() == window && area_->width() - 2 * kMargin >= kMinAreaWidth)
        under = QRect(area_->mapTo(window, QPoint(0, 0)), area_->size());
    // In a window 1000 by 700 with no area, a notice 40 high gets width 560, left 220 and top 644;
    // the 1 added below makes up for QRect's bottom being the last row inside.
    const int width = std::min(kMaxWidth, under.width() - 2 * kMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    QRect box(under.left() + (under.width() - width) / 2, under.bottom() + 1 - kMargin - height, width, height);
    // A dialog's buttons sit at its bottom: the notice stands above them, so "Confirm" stays in
    // reach while the reason it failed is shown.
    if (qobject_cast<QDialog*>(window) != nullptr) {
        // Moving above one button can bring the box over another already passed, so the search
        // repeats until a full pass moves nothing. Each move goes up, to 8 above a button's top,
        // so it ends. The notice's own buttons are skipped.
        for (bool moved = true; moved;) {
            moved = false;
            for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                if (!b->isVisible() || isAncestorOf(b)) continue;
                const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
                if (!r.intersects(box)) continue;
                box.moveBottom(r.top() - 8);
                moved = true;
            }
        }
        // Staying below the window's top edge comes first, even if the box then overlaps a button.
        if (box.top() < kMargin) box.moveTop(kMargin);
    }
    setGeometry(box);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    // The area can move or come and go without the window's size changing; the window itself
    // matters only when resized.
    const bool moved = watched == area_ && (event->type() == QEvent::Move || event->type() == QEvent::Show ||
                                            event->type() == QEvent::Hide);
    if ((watched == parentWidget() || watched == area_) && (event->type() == QEvent::Resize || moved)) {
        place();
        raise();
    }
    return QFrame::eventFilter(watched, event);
}

Toast* toast(QWidget* context, const QString& message, bool error) {
    if (context == nullptr) return nullptr;
    auto* t = new Toast(context, message, error);
    t->start(kToastMs);
    return t;
}

Toast* toastUndo(QWidget* context, const QString& message, const QString& actionLabel, std::function<void()> onAction) {
    if (context == nullptr) return nullptr;
    auto* t = new Toast(context, message, false);
    auto* row = static_cast<QHBoxLayout*>(t->layout());
    t->action_ = new QPushButton(actionLabel, t);
    t->action_->setObjectName(QStringLiteral("toastAction"));
    row->addWidget(t->action_);
    // Dismissed first, so a notice shown by onAction finds no current one to replace. Deletion is
    // deferred, so dismissing doesn't destroy this closure before onAction is called.
    QObject::connect(t->action_, &QPushButton::clicked, t, [t, onAction = std::move(onAction)] {
        t->dismiss();
        if (onAction) onAction();
    });
    auto* close = new QToolButton(t);
    close->setObjectName(QStringLiteral("toastClose"));
    close->setIcon(materialIcon(QStringLiteral("close"), t->palette().color(QPalette::ToolTipText)));
    close->setToolTip(currentL()(texts::close));
    row->addWidget(close);
    QObject::connect(close, &QToolButton::clicked, t, &Toast::dismiss);
    t->start(0);
    return t;
}

}  // namespace vantrel
