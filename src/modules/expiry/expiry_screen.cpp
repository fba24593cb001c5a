/*
 * Ties the shared batch list to a searchable, filtered list of cards. The scope's batches flow
 * into ExpiryModel, after which the chip counts and the choice between list and empty page are
 * brought up to date; search and chips change only the model's selection of rows. A long press or
 * the context menu leads to askToDelete, which deletes through the pharmacy service and leaves the
 * cards alone, since they change only when the scope reports a new list.
 */
#include "modules/expiry/expiry_screen.h"

#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/widgets/current_page_stack.h"
#include "app/widgets/floating_button.h"
#include "app/widgets/row_list.h"
#include "app/scope/app_scope.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "core/services/pharmacy_service.h"
#include "l10n/expiry_texts.h"
#include "app/widgets/filter_chips.h"
#include "modules/expiry/expiry_model.h"
#include "modules/expiry/receive_batch_dialog.h"
#include "app/lists/card_delegate.h"

namespace vantrel {

namespace {
constexpr int kMargin = 24;
constexpr int kRoomBelow = 80;
}  // namespace

ExpiryScreen::ExpiryScreen(AppScope* scope, QWidget* parent)
    : QWidget(parent), scope_(scope), model_(new ExpiryModel(this)), longPress_(new QTimer(this)) {
    setObjectName(QStringLiteral("expiryScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kMargin, 20, kMargin, 0);
    layout->setSpacing(12);
    title_ = plainLabel(QString(), TextStyle::PageTitle, content);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);
    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("expirySearch"));
    search_->addAction(materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);
    chips_ = new FilterChips(4, content);
    // Has to agree with the filter ExpiryModel starts with, as nothing here passes the initial
    // choice to the model.
    chips_->setCurrent(static_cast<int>(ExpiryFilter::within90));
    layout->addWidget(chips_);

    stack_ = new CurrentPageStack(content);
    empty_ = new EmptyState(QStringLiteral("event"), QString(), nullptr, stack_);
    view_ = new QListView(stack_);
    view_->setObjectName(QStringLiteral("batchCards"));
    view_->setModel(model_);
    view_->setItemDelegate(
        new ListCardDelegate([this](int row) { return model_->cardAt(row); }, ListCardDelegate::Look::Card, view_));
    styleRowList(view_, kRoomBelow);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view gets its mouse events on the viewport, so the long press has to be watched
    // there and not on the view itself.
    view_->viewport()->installEventFilter(this);
    stack_->addWidget(empty_);
    stack_->addWidget(view_);
    layout->addWidget(stack_, 1);
    outer->addWidget(new ActionShortcuts(scope_, {{AppAction::newItem, [this] { receiveBatch(); }}}, content, this));

    // Belongs to no layout and is placed by placeReceiveButton. It is created after the content,
    // so it lies above the cards.
    receive_ = makeButton(QString(), ButtonVariant::Filled, this);
    receive_->setObjectName(QStringLiteral("receiveBatch"));
    receive_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    receive_->setMinimumHeight(48);
    receive_->setCursor(Qt::PointingHandCursor);
    connect(receive_, &QPushButton::clicked, this, &ExpiryScreen::receiveBatch);

    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMs);
    connect(longPress_, &QTimer::timeout, this, [this] {
        // A model reset during the press makes the persistent index invalid, so a list that
        // changes under the finger leads to no question about another batch.
        if (pressed_.isValid()) askToDelete(pressed_.row());
        pressed_ = QPersistentModelIndex();
    });
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scroll area this position is already in viewport coordinates, which is what
        // indexAt expects.
        const QModelIndex index = view_->indexAt(at);
        if (index.isValid()) askToDelete(index.row());
    });
    // Only the page needs another look after a search, as the rows may have dropped to none; the
    // chip counts ignore the query.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setQuery(text);
        showBatches();
    });
    connect(chips_, &FilterChips::chosen, this, [this](int i) {
        model_->setFilter(static_cast<ExpiryFilter>(i));
        showBatches();
    });
    scope_->products();  // loaded ahead for the reception dialog's picker
    Observable<std::vector<BatchStatus>>& batches = scope_->batches();
    batches.follow(this, [this](const std::vector<BatchStatus>& list) {
        // The model goes first, because both calls after it read its new counts and row count.
        model_->setBatches(list);
        showCounts();
        showBatches();
    });
    // Comes last, since it fills in the texts of the widgets created above.
    retranslate();
}

bool ExpiryScreen::showsEmptyState() const { return stack_->currentWidget() == empty_; }

void ExpiryScreen::showBatches() {
    stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_);
}

void ExpiryScreen::showCounts() {
    const L l = currentL();
    // In the order of ExpiryFilter, because the index is cast to the filter whose count is shown.
    // With three expired batches the first chip's text ends in " (3)".
    const Text names[] = {texts::expiryExpired, texts::expiryWithin30, texts::expiryWithin90, texts::expiryAll};
    QStringList chips;
    for (int i = 0; i < 4; ++i)
        chips << l(names[i]) + QStringLiteral(" (") + QString::number(model_->countFor(static_cast<ExpiryFilter>(i))) +
                     QLatin1Char(')');
    chips_->setTexts(chips);
}

void ExpiryScreen::receiveBatch() { showReceiveBatch(scope_, this); }

void ExpiryScreen::askToDelete(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // Taken before the dialog opens: the list may be reset while the question stands, and the row
    // could then mean another batch.
    const QString id = model_->batchAt(row).batch.id;
    continueOn(this, confirmDialog(this, currentL()(texts::expiryDeleteThisItem)))
        .then([this, id](bool yes) -> QFuture<void> {
            // A refusal yields a finished future without an error, so the next step ends silently.
            if (!yes) return QtFuture::makeReadyFuture();
            return scope_->pharmacyService().deleteBatch(id);
        })
        .then([this](QFuture<void> done) {
            try {
                // The future is already finished here, so this doesn't block; it is called to
                // rethrow a failure of the deletion.
                done.waitForFinished();
            } catch (...) {
                failureToast(this, std::current_exception(), "deleteBatch");
            }
        });
}

// Recognises a press held on one card for kLongPressMs. It only observes: the base class's result
// is returned, so the view still handles the events itself.
bool ExpiryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                // A press beside the cards gives an invalid index and starts no timer.
                pressed_ = view_->indexAt(press->position().toPoint());
                if (pressed_.isValid()) longPress_->start();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            // Small movements within the same card are allowed; reaching another card or the empty
            // area ends the long press.
            if (longPress_->isActive() && view_->indexAt(move->position().toPoint()) != pressed_) longPress_->stop();
            break;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
            // Letting go or leaving the viewport before the time is up cancels it, so a short
            // click asks nothing.
            longPress_->stop();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Needed after a change of size, of text or of layout direction, as each can alter where the
// button belongs.
void ExpiryScreen::placeReceiveButton() {
    placeFloatingButton(receive_, this, kMargin);
}

void ExpiryScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::expiryTitle));
    search_->setPlaceholderText(l(texts::expirySearch));
    empty_->setText(l(texts::expiryNoBatchesHere));
    receive_->setText(l(texts::expiryReceiveBatch));
    showCounts();
    placeReceiveButton();
    // The cards' texts are composed in the current language when painted and the model signals no
    // change, so a repaint is what translates them.
    view_->viewport()->update();
}

void ExpiryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeReceiveButton();
}

void ExpiryScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) placeReceiveButton();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
