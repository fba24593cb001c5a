/*
 * Puts four tab pages behind one strip and keeps strip and pages in step by index. A choice, by
 * tap or through setCurrentTab(), goes to the strip first, whose signal then turns the stack. The
 * screen loads no data itself; it hands the scope to each page.
 */
#include "modules/money/money_screen.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/widgets/current_page_stack.h"
#include "app/widgets/tab_strip.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "l10n/money_texts.h"
#include "modules/money/accounts_tab.h"
#include "modules/money/journal_tab.h"
#include "modules/money/profit_loss_tab.h"
#include "modules/money/staff_tab.h"

namespace vantrel {

MoneyScreen::MoneyScreen(AppScope* scope, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(12);
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);
    tabBar_ = new TabStrip(this);
    tabBar_->setObjectName(QStringLiteral("moneyTabs"));
    layout->addWidget(tabBar_);
    stack_ = new CurrentPageStack(this);
    layout->addWidget(stack_, 1);

    accounts_ = new AccountsTab(scope, stack_);
    journal_ = new JournalTab(scope, stack_);
    profitLoss_ = new ProfitLossTab(scope, stack_);
    staff_ = new StaffTab(scope, stack_);
    // Strip and stack are filled in the same order because the index of one selects in the other.
    // The strip's names stay empty until retranslate().
    for (QWidget* tab : std::initializer_list<QWidget*>{accounts_, journal_, profitLoss_, staff_}) {
        tabBar_->addTab(QString());
        stack_->addWidget(tab);
    }
    connect(tabBar_, &TabStrip::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
    // Both are set, so they agree at the start even if the strip signals no change.
    tabBar_->setCurrentIndex(0);
    stack_->setCurrentIndex(0);
    retranslate();
}

void MoneyScreen::setCurrentTab(int tab) { tabBar_->setCurrentIndex(tab); }

void MoneyScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::moneyTitle));
    // The same order as the tabs were added in; a new tab needs its name here and a higher loop
    // bound.
    const Text* names[] = {&texts::tabAccounts, &texts::tabJournal, &texts::tabProfitLoss, &texts::tabStaff};
    // A tab takes "&" as a shortcut mark: doubled, it shows as itself ("Profit & loss").
    for (int i = 0; i < 4; ++i) tabBar_->setTabText(i, l(*names[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void MoneyScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
