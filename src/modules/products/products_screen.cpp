/*
 * Builds the products page and keeps it in step with the scope's product, category and stock
 * lists. Search text and category chips feed the model's filter, and the paths that change which
 * rows pass then choose between the list and the empty state. Rows are painted without child
 * widgets, so clicks are read from the viewport's mouse releases and their position decides
 * between opening the product and adjusting its stock. The button for a new product floats over
 * the content outside any layout and is placed by hand.
 */
#include "modules/products/products_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/widgets/current_page_stack.h"
#include "app/scope/app_scope.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/labels.h"
#include "app/widgets/page_host.h"
#include "app/widgets/product_picture.h"
#include "app/widgets/row_list.h"
#include "core/async/continue_on.h"
#include "l10n/products_texts.h"
#include "modules/products/labels_dialog.h"
#include "modules/products/product_form.h"
#include "modules/products/product_import_dialog.h"
#include "modules/products/product_list_model.h"
#include "modules/products/product_row_delegate.h"
#include "modules/products/stock_dialogs.h"

namespace vantrel {

namespace {
// The floating button is at least 48 high and stands 24 above the bottom, so it covers at least
// the lowest 72 pixels; the list's styling is given 80.
constexpr int kMargin = 24;
constexpr int kRoomBelow = 80;
}  // namespace

ProductsScreen::ProductsScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("productsScreen"));
    const L l = currentL();
    content_ = new QWidget;
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(kMargin, 20, kMargin, 0);
    layout->setSpacing(12);

    auto* top = new QHBoxLayout;
    title_ = plainLabel(l(texts::prodTitle), TextStyle::PageTitle, content_);
    title_->setObjectName(QStringLiteral("pageTitle"));
    top->addWidget(title_, 1);
    menuButton_ = new QToolButton(content_);
    menuButton_->setObjectName(QStringLiteral("productsMenu"));
    menuButton_->setIcon(materialIcon(QStringLiteral("more_vert"), currentTheme().iconColor));
    menuButton_->setIconSize(QSize(24, 24));
    menuButton_->setAutoRaise(true);
    menuButton_->setToolTip(l(texts::prodImport));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    menu_ = new QMenu(menuButton_);
    // Each key serves as the action's object name and as the value runMenu branches on, so a new
    // entry needs a branch there too.
    const std::pair<const char*, const Text*> entries[] = {{"import", &texts::prodImport},
                                                          {"template", &texts::prodTemplate},
                                                          {"bulk", &texts::prodBulk},
                                                          {"labels", &texts::prodLabels}};
    for (const auto& [key, text] : entries) {
        QAction* a = menu_->addAction(l(*text));
        a->setObjectName(QString::fromLatin1(key));
        // The pointer to the text is kept beside the action so that retranslate can set it again
        // in another language.
        menuTexts_.push_back({a, text});
        // The key is copied into the lambda, which outlives the loop.
        connect(a, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { runMenu(k); });
    }
    menuButton_->setMenu(menu_);
    top->addWidget(menuButton_);
    layout->addLayout(top);

    search_ = new QLineEdit(content_);
    search_->setObjectName(QStringLiteral("productsSearch"));
    search_->setPlaceholderText(l(texts::prodSearchHint));
    search_->addAction(materialIcon(QStringLiteral("search"), currentTheme().iconColor), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    search_->setMinimumHeight(40);
    layout->addWidget(search_);

    chipsArea_ = new QScrollArea(content_);
    chipsArea_->setObjectName(QStringLiteral("categoryChips"));
    chipsArea_->setFrameShape(QFrame::NoFrame);
    chipsArea_->setWidgetResizable(true);
    chipsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipsBox_ = new QWidget(chipsArea_);
    chipsRow_ = new QHBoxLayout(chipsBox_);
    chipsRow_->setContentsMargins(0, 0, 0, 0);
    chipsRow_->setSpacing(8);
    chipsArea_->setWidget(chipsBox_);
    layout->addWidget(chipsArea_);

    model_ = new ProductListModel(this);
    // The fetcher holds the address of what db() refers to, so the scope must outlive the model's
    // use of it.
    model_->setPictureFetcher([db = &scope_->db()](const QString& id, int side) {
        return fetchProductPicture(*db, id, side);
    });
    delegate_ = new ProductRowDelegate(model_, this);
    stack_ = new CurrentPageStack(content_);
    view_ = new QListView(stack_);
    view_->setObjectName(QStringLiteral("productRows"));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    styleRowList(view_, kRoomBelow);
    // The filter goes on the viewport because a scroll area's mouse events arrive there, not at
    // the view itself.
    view_->viewport()->installEventFilter(this);
    // Serves activation from the keyboard; left clicks on a row are handled in eventFilter.
    connect(view_, &QListView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid()) openRow(index.row());
    });
    empty_ = new EmptyState(QStringLiteral("inventory_2"), l(texts::prodEmpty), nullptr, stack_);
    stack_->addWidget(view_);
    stack_->addWidget(empty_);
    layout->addWidget(stack_, 1);

    // A child of content_ but in no layout: placeNewButton gives it its size and position.
    new_ = makeButton(l(texts::prodNew), ButtonVariant::Filled, content_);
    new_->setObjectName(QStringLiteral("newProduct"));
    new_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    new_->setMinimumHeight(48);
    new_->setCursor(Qt::PointingHandCursor);
    connect(new_, &QPushButton::clicked, this, &ProductsScreen::openNew);

    auto* shortcuts = new ActionShortcuts(scope_,
                                          {
                                              {AppAction::newItem, [this] { openNew(); }},
                                              {AppAction::focusSearch, [this] { focusSearch(); }},
                                          },
                                          content_, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(shortcuts);
    // Installed after the floating button exists, because a resize of content_ seen by the filter
    // moves that button.
    content_->installEventFilter(this);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setQuery(text);
        showEmptyOrList();
    });
    connect(&scope_->products(), &ObservableBase::changed, this, &ProductsScreen::showProducts);
    connect(&scope_->categories(), &ObservableBase::changed, this, &ProductsScreen::showChips);
    connect(&scope_->stock(), &ObservableBase::changed, this, &ProductsScreen::showStock);
    // Shows what the scope already holds, without waiting for a change signal. With the stock set
    // first, the rows have their levels as soon as they appear.
    showStock();
    showProducts();
    showChips();
}

bool ProductsScreen::showsEmptyState() const { return stack_->currentWidget() == empty_; }

void ProductsScreen::showProducts() {
    model_->setProducts(scope_->products().value());
    showEmptyOrList();
}

// Levels not yet loaded are not passed on: the model would take them as known and show tracked
// products at 0.
void ProductsScreen::showStock() {
    if (scope_->stock().isLoaded()) model_->setStock(scope_->stock().value());
}

void ProductsScreen::showEmptyOrList() {
    // A search or category without matches leads to the same empty page as having no products. The
    // cast gives both branches one type, which the conditional operator needs.
    stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_);
}

// Rebuilds the whole chip row from the categories. Runs on each change of the category list, so
// the chosen category must be carried over from the model, not from the old chips.
void ProductsScreen::showChips() {
    const L l = currentL();
    for (QPushButton* chip : chips_) {
        chip->hide();  // gone from the row now, not when the event loop deletes it
        chip->deleteLater();
    }
    chips_.clear();
    // Cleared along with the old chips, so retranslate cannot reach one that is about to be
    // deleted. Deleting the layout items below does not delete their widgets; deleteLater does
    // that.
    allChip_ = nullptr;
    while (QLayoutItem* item = chipsRow_->takeAt(0)) delete item;
    const auto& categories = scope_->categories().value();
    // A chosen category that was deleted no longer filters.
    if (model_->category()) {
        const bool still = std::any_of(categories.begin(), categories.end(),
                                       [&](const db::ProductCategory& c) { return c.id == *model_->category(); });
        if (!still) {
            // Done before the new chips are made, because addChip checks the one that matches the
            // model's category: with none left, that is the chip for all products.
            model_->setCategory(std::nullopt);
            showEmptyOrList();
        }
    }
    chipsArea_->setVisible(!categories.empty());
    auto addChip = [&](const QString& text, const std::optional<QString>& id) {
        QPushButton* chip = makeButton(text, ButtonVariant::Outlined, chipsBox_);
        chip->setObjectName(QStringLiteral("categoryChip"));
        chip->setCheckable(true);
        // Set before toggled is connected, so the starting state schedules no extra measuring.
        chip->setChecked(model_->category() == id);
        fillWhileChecked(chip);
        // Filled, a chip's text is larger: measured again once its new look applies.
        connect(chip, &QPushButton::toggled, this, [this] { QTimer::singleShot(0, this, [this] { fitChips(); }); });
        // The chip for all products carries an empty id, which chooseCategory looks for when no
        // category is given.
        chip->setProperty("categoryId", id ? *id : QString());
        if (!id) allChip_ = chip;
        // The id is copied into the lambda, since the category list it came from can change while
        // the chip lives.
        connect(chip, &QPushButton::clicked, this, [this, id] { chooseCategory(id); });
        chipsRow_->addWidget(chip);
        chips_.push_back(chip);
    };
    addChip(l(texts::prodCategories), std::nullopt);
    for (const db::ProductCategory& c : categories) addChip(c.name, c.id);
    // Takes up the spare width, so a few chips stay together at the leading side.
    chipsRow_->addStretch(1);
    // Measured once the style sheet has given the chips their padding (before, they look smaller),
    // and again once shown, when the window's style has reached them.
    fitChips();
    QTimer::singleShot(0, this, [this] { fitChips(); });
}

// Gives the chips their full width and the row a fixed height. It must run again whenever a chip's
// text or look changes, because the sizes set here do not follow by themselves.
void ProductsScreen::fitChips() {
    int height = 0;
    for (QPushButton* chip : chips_) {
        // Applies the style sheet now; otherwise the size hint could be taken without the chip's
        // padding.
        chip->ensurePolished();
        height = std::max(height, chip->sizeHint().height());
        // As wide as its name: the style sheet's minimum width would let the row squeeze every
        // chip to a few letters once they no longer fit side by side; they scroll sideways instead.
        chip->setMinimumWidth(chip->sizeHint().width());
    }
    // Room for the scroll bar is kept even while it is hidden, so its appearance does not cover
    // the chips: chips of 32 and a bar of 10 give 42.
    chipsArea_->setFixedHeight(height + chipsArea_->horizontalScrollBar()->sizeHint().height());
}

// A click has already toggled its own chip, so each chip's state is set again here: clicking the
// chosen chip leaves it on, and the previous one goes off. setChecked emits toggled but not
// clicked, so this does not call itself.
void ProductsScreen::chooseCategory(const std::optional<QString>& categoryId) {
    model_->setCategory(categoryId);
    for (QPushButton* chip : chips_) {
        const QString id = chip->property("categoryId").toString();
        const bool on = categoryId ? id == *categoryId : id.isEmpty();
        chip->setChecked(on);
    }
    showEmptyOrList();
}

void ProductsScreen::focusSearch() {
    search_->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it.
    search_->selectAll();
}

void ProductsScreen::openNew() { showProductForm(this, scope_); }

void ProductsScreen::openRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // The list holds light rows: the form gets the whole row, picture and note included.
    openProductById(this, scope_, model_->productAt(row).id);
}

// eventFilter sends a click on the button's place here for any tracked product, even while the
// button is not painted because the levels are unread; such a click does nothing.
void ProductsScreen::adjustRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const ListedProduct& p = model_->productAt(row);
    // The count starts from the level shown: none is shown before the levels are read.
    if (!p.trackStock || !model_->stockKnown()) return;
    showAdjustStock(this, scope_, p, model_->stockOf(p.id));
}

void ProductsScreen::runMenu(const QString& key) {
    if (key == QLatin1String("import")) {
        importProductsFromFile(this, scope_);
    } else if (key == QLatin1String("template")) {
        saveImportTemplate(this, scope_);
    } else if (key == QLatin1String("bulk")) {
        showBulkPrices(this, scope_);
    } else if (key == QLatin1String("labels")) {
        // Labels are offered for the rows that pass the current search and category. The products
        // are copied because shownProducts returns pointers into the model's list, which a later
        // change replaces while the dialog may still be open.
        std::vector<ListedProduct> listed;
        listed.reserve(static_cast<size_t>(model_->rowCount()));
        for (const ListedProduct* p : model_->shownProducts()) listed.push_back(*p);
        showLabelsDialog(this, scope_, std::move(listed));
    }
}

// Watches two objects: the list's viewport for clicks and content_ for its size. Only a left
// release on a row is consumed; other buttons and the empty space below the rows go on to the
// view.
bool ProductsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            const QModelIndex index = view_->indexAt(e->position().toPoint());
            if (index.isValid()) {
                // The row's rectangle and the mouse position are both in viewport coordinates, as
                // is the rectangle the delegate paints in, so adjustRect gives the button's
                // painted place.
                const QRect rect = view_->visualRect(index);
                const bool tracked = model_->productAt(index.row()).trackStock;
                if (tracked && ProductRowDelegate::adjustRect(rect, view_->layoutDirection()).contains(e->position().toPoint()))
                    adjustRow(index.row());
                else
                    openRow(index.row());
                // Ends the release here, so the view does not act on the same click as well.
                return true;
            }
        }
    }
    // Not consumed: content_ still needs the event itself.
    if (watched == content_ && event->type() == QEvent::Resize) placeNewButton();
    return QWidget::eventFilter(watched, event);
}

// In an area of 800 by 600, a button whose hint is 100 by 36 becomes 140 by 48 and stands at x =
// 800 - 24 - 140 = 636, y = 528; right to left, it stands at x = 24.
void ProductsScreen::placeNewButton() {
    new_->adjustSize();
    const QSize size(std::max(new_->sizeHint().width() + 16, 140), std::max(new_->sizeHint().height(), 48));
    const QRect area = content_->rect();
    const QRect logical(area.width() - kMargin - size.width(), area.height() - kMargin - size.height(), size.width(),
                        size.height());
    new_->setGeometry(QStyle::visualRect(content_->layoutDirection(), area, logical));
    // Its siblings fill the same area, so it must be on top to be seen and clicked.
    new_->raise();
}

void ProductsScreen::retranslate() {
    // Only the texts change: what was typed in the search, the chosen category and the list's
    // position stay as they are; the rows repaint in the new language by themselves.
    const L l = currentL();
    title_->setText(l(texts::prodTitle));
    menuButton_->setToolTip(l(texts::prodImport));
    for (const auto& [action, text] : menuTexts_) action->setText(l(*text));
    search_->setPlaceholderText(l(texts::prodSearchHint));
    empty_->setText(l(texts::prodEmpty));
    new_->setText(l(texts::prodNew));
    // Only this chip has a translated text; the others show category names as stored.
    if (allChip_) allChip_->setText(l(texts::prodCategories));
    // The new texts have other widths, so the chips and the floating button are measured again.
    fitChips();
    placeNewButton();
}

void ProductsScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // The floating button stands at the end side: mirrored with the layout.
    if (event->type() == QEvent::LayoutDirectionChange) placeNewButton();
    QWidget::changeEvent(event);
}

// The position depends on the rectangle of content_, not of this widget; eventFilter places the
// button again when content_ itself changes size.
void ProductsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNewButton();
}

}  // namespace vantrel
