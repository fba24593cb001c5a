/*
 * Builds a titled screen with one document list per tab and a floating button that starts a new
 * document. One index ties a tab's settings, its strip entry, its stack page and its list
 * together. The strip leads: its change signal runs followTab, which turns the stack to the same
 * page and then relabels, shows or hides, and places the button. A language change or a new offer
 * setting goes through followTab too, so the button's state is decided in one place.
 */
#include "modules/documents/documents_screen.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/widgets/current_page_stack.h"
#include "app/widgets/tab_strip.h"
#include "app/widgets/floating_button.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "l10n/module_texts.h"
#include "modules/documents/document_list.h"
#include "modules/documents/document_view.h"
#include "modules/documents/new_doc_label.h"

namespace vantrel {

namespace {
constexpr int kScreenMargin = 24;
}

DocumentsScreen::DocumentsScreen(AppScope* scope, const Text& title, std::vector<DocTab> tabs, QWidget* parent)
    : QWidget(parent), titleText_(title), tabs_(std::move(tabs)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kScreenMargin, 20, kScreenMargin, 0);
    layout->setSpacing(12);
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);

    tabBar_ = new TabStrip(this);
    tabBar_->setObjectName(QStringLiteral("documentTabs"));
    stack_ = new CurrentPageStack(this);
    // Walks the member, since the parameter was moved from in the initializer list. Strip, stack
    // and lists_ are filled in the same pass, which keeps their indexes equal.
    for (const DocTab& tab : tabs_) {
        tabBar_->addTab(QString());
        auto* list = new DocumentList(scope, tab, stack_);
        stack_->addWidget(list);
        lists_.push_back(list);
        connect(list, &DocumentList::documentChosen, this, &DocumentsScreen::documentChosen);
    }
    // One tab needs no strip.
    tabBar_->setVisible(tabs_.size() > 1);
    layout->addWidget(tabBar_);
    layout->addWidget(stack_, 1);

    // Floats over the list at the bottom end, as the last widget so it stays on top.
    add_ = makeButton(QString(), ButtonVariant::Filled, this);
    add_->setObjectName(QStringLiteral("newDocument"));
    add_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    add_->setMinimumHeight(48);
    add_->setCursor(Qt::PointingHandCursor);
    // The tab is looked up at the press, so this one connection serves whichever tab is shown.
    connect(add_, &QPushButton::clicked, this, [this] {
        const int tab = currentTab();
        if (tab >= 0 && tabs_[static_cast<size_t>(tab)].newKind) emit newDocumentRequested(*tabs_[static_cast<size_t>(tab)].newKind);
    });
    // Connected only once add_ exists, because followTab uses it.
    connect(tabBar_, &TabStrip::currentChanged, this, &DocumentsScreen::followTab);
    // A chosen card opens its document.
    connect(this, &DocumentsScreen::documentChosen, this,
            [this, scope](const db::Document& document, const std::optional<QString>& partyName) {
                showDocument(this, scope, document, partyName);
            });
    retranslate();
    followTab();
}

int DocumentsScreen::currentTab() const { return stack_->currentIndex(); }

// Goes through the strip rather than the stack, so the highlighted tab and the page shown cannot
// part.
void DocumentsScreen::setCurrentTab(int tab) { tabBar_->setCurrentIndex(tab); }

void DocumentsScreen::followTab() {
    // With no current tab the strip's -1 becomes 0, the first tab. The lookup below needs at least
    // one entry in tabs_.
    const int tab = std::max(0, tabBar_->currentIndex());
    stack_->setCurrentIndex(tab);
    const std::optional<QString>& kind = tabs_[static_cast<size_t>(tab)].newKind;
    // Until something starts new documents from here (the editor), no button that does nothing.
    add_->setVisible(kind.has_value() && offersNew_);
    if (kind) add_->setText(newDocLabel(currentL(), *kind));
    // Comes after the text, as a new label can change the button's width.
    placeAddButton();
}

void DocumentsScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(titleText_));
    for (size_t i = 0; i < tabs_.size(); ++i) tabBar_->setTabText(static_cast<int>(i), l(tabs_[i].label));
    followTab();
}

void DocumentsScreen::placeAddButton() {
    placeFloatingButton(add_, this, kScreenMargin);
}

void DocumentsScreen::offerNewDocuments(bool offered) {
    // Starts out false, so the button stays hidden until a caller passes true here.
    offersNew_ = offered;
    followTab();
}

void DocumentsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

void DocumentsScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // A switch between left-to-right and right-to-left moves the bottom end to the other side
    // without any resize.
    if (event->type() == QEvent::LayoutDirectionChange) placeAddButton();
    QWidget::changeEvent(event);
}

DocumentsScreen* salesScreen(AppScope* scope, QWidget* parent) {
    return new DocumentsScreen(scope, texts::moduleSales, salesTabs(), parent);
}

DocumentsScreen* purchasesScreen(AppScope* scope, QWidget* parent) {
    return new DocumentsScreen(scope, texts::modulePurchases, purchasesTabs(), parent);
}

}  // namespace vantrel
