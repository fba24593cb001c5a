/*
 * Lists the parties of one kind and keeps the list live. Changes of the scope's parties and
 * balances are pushed into the model, the search text narrows it, and followList() then picks
 * between the rows and the empty page. A click or Enter on a row opens the details sheet, while
 * the button and the new-item shortcut open an empty form. The words and the floating button's
 * place are set again when the language, the direction or the size changes.
 */
#include "modules/parties/parties_screen.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/widgets/current_page_stack.h"
#include "app/widgets/floating_button.h"
#include "app/widgets/row_list.h"
#include "app/scope/app_scope.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/labels.h"
#include "l10n/parties_texts.h"
#include "modules/parties/party_form.h"
#include "modules/parties/party_list_model.h"
#include "modules/parties/party_row_delegate.h"
#include "modules/parties/party_sheet.h"

namespace vantrel {

namespace {
constexpr int kMargin = 24;
constexpr int kRoomBelow = 80;
}  // namespace

PartiesScreen::PartiesScreen(AppScope* scope, QString kind, QWidget* parent)
    : QWidget(parent), scope_(scope), kind_(std::move(kind)) {
    setObjectName(QStringLiteral("partiesScreen"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kMargin, 20, kMargin, 0);
    layout->setSpacing(12);
    title_ = plainLabel(QString(), TextStyle::PageTitle, content);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);
    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("partySearch"));
    search_->addAction(materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    search_->setMinimumHeight(40);
    layout->addWidget(search_);

    model_ = new PartyListModel(this);
    // The delegate paints from the same model the view shows, so the model must exist before it.
    delegate_ = new PartyRowDelegate(model_, isCustomer(), this);
    stack_ = new CurrentPageStack(content);
    empty_ = new EmptyState(isCustomer() ? QStringLiteral("people_alt") : QStringLiteral("local_shipping"), QString(),
                            nullptr, stack_);
    view_ = new QListView(stack_);
    view_->setObjectName(QStringLiteral("partyRows"));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // The free room under the last row lets it scroll clear of the button that floats over the
    // list.
    styleRowList(view_, kRoomBelow);
    stack_->addWidget(empty_);
    stack_->addWidget(view_);
    layout->addWidget(stack_, 1);

    // The page's content sits inside the shortcut widget, and that widget alone goes into the root
    // layout. The add button stays outside the layout and is placed by hand.
    auto* keys = new ActionShortcuts(scope, {{AppAction::newItem, [this] { newParty(); }}}, content, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(keys);

    // Floats over the list at the bottom end, as the last child so it stays on top.
    add_ = makeButton(QString(), ButtonVariant::Filled, this);
    add_->setObjectName(QStringLiteral("newParty"));
    add_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    add_->setMinimumHeight(48);
    add_->setCursor(Qt::PointingHandCursor);

    connect(add_, &QPushButton::clicked, this, &PartiesScreen::newParty);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setQuery(text);
        followList();
    });
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) openDetails(model_->partyAt(index.row()));
    });
    // The view would otherwise take the key presses itself, so this screen looks at them first in
    // eventFilter().
    view_->installEventFilter(this);
    connect(&scope_->parties(kind_), &ObservableBase::changed, this, &PartiesScreen::showParties);
    connect(&scope_->balances(), &ObservableBase::changed, this, &PartiesScreen::showBalances);
    registerPartyFormOpener(scope_);
    // The signals report only later changes, so what the scope already holds is fetched once here.
    // Balances go first, so that rows have theirs when they appear.
    showBalances();
    showParties();
    retranslate();
}

// Returning true ends the key press here; other keys and events go on to the view, which keeps its
// arrow keys and scrolling.
bool PartiesScreen::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the row with the keyboard focus opens it, as a tap does.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = view_->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            openDetails(model_->partyAt(current.row()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PartiesScreen::showsEmptyState() const { return stack_->currentWidget() == empty_; }

void PartiesScreen::showParties() {
    model_->setParties(scope_->parties(kind_).value());
    followList();
}

void PartiesScreen::showBalances() {
    // An empty map before the first read would paint every party "settled".
    if (scope_->balances().isLoaded()) model_->setBalances(scope_->balances().value());
}

// Must run after each change that can alter the number of rows, here a new query or a new set of
// parties. A balance change does not alter it, so showBalances() leaves it out.
void PartiesScreen::followList() {
    stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_);
}

PartySheet* PartiesScreen::openDetails(const db::Party& party) { return showPartySheet(this, scope_, party); }

void PartiesScreen::newParty() { (void)showPartyForm(this, scope_, kind_); }

void PartiesScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(isCustomer() ? texts::partiesCustomers : texts::partiesSuppliers));
    search_->setPlaceholderText(l(texts::partiesSearch));
    empty_->setText(l(isCustomer() ? texts::partiesNoCustomers : texts::partiesNoSuppliers));
    add_->setText(l(isCustomer() ? texts::partiesNewCustomer : texts::partiesNewSupplier));
    // The rows are painted and not made of widgets, and the model has not changed, so they need an
    // explicit repaint to take the new language.
    view_->viewport()->update();
    // The new caption can change the button's width, so its place is worked out again.
    placeAddButton();
}

void PartiesScreen::placeAddButton() {
    placeFloatingButton(add_, this, kMargin);
}

void PartiesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

void PartiesScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // The button stands at the end side, which moves to the other edge when the direction flips.
    if (event->type() == QEvent::LayoutDirectionChange) placeAddButton();
    QWidget::changeEvent(event);
}

// The opener captures the scope and no screen, so it still works after the screen that registered
// it is gone. The kind comes with each call, so one opener serves customers and suppliers alike.
void registerPartyFormOpener(AppScope* scope) {
    // The first registration stays; later screens on the same scope change nothing.
    if (scope->partyFormOpener) return;
    scope->partyFormOpener = [scope](QWidget* context, const QString& kind, const QString& partyId) {
        // Looks the party up at the time of the call, so the form gets the current row. An id that
        // is not in the list opens nothing.
        for (const db::Party& p : scope->parties(kind).value()) {
            if (p.id == partyId) {
                (void)showPartyForm(context, scope, kind, p);
                return;
            }
        }
    };
}

}  // namespace vantrel
