/*
 * Shows a filtered list of logged events, or an empty-state page when there are none. Two live
 * queries feed the model: one brings the rows, the other the user names, while the filter chips
 * only change which rows the model lets through. After a change of rows or filter, showRows picks
 * the page of the stack by the model's row count. Cards are built from what the model holds at
 * that moment, so new names or a new language only need a repaint.
 */
#include "modules/activity/activity_screen.h"

#include <QEvent>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/widgets/current_page_stack.h"
#include "app/lists/card_delegate.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/filter_chips.h"
#include "app/widgets/labels.h"
#include "core/db/live_query.h"
#include "l10n/activity_texts.h"
#include "modules/activity/activity_model.h"

namespace vantrel {

ActivityScreen::ActivityScreen(AppScope* scope, QWidget* parent)
    : QWidget(parent), scope_(scope), model_(new ActivityModel(this)) {
    setObjectName(QStringLiteral("activityScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);
    chips_ = new FilterChips(4, this);
    layout->addWidget(chips_);

    stack_ = new CurrentPageStack(this);
    empty_ = new EmptyState(QStringLiteral("history"), QString(), nullptr, stack_);
    view_ = new QListView(stack_);
    view_->setObjectName(QStringLiteral("activityRows"));
    view_->setModel(model_);
    auto cardOf = [this](int row) {
        ListCard c;
        const bool warning = model_->isWarningAt(row);
        c.icon = warning ? QStringLiteral("warning") : QStringLiteral("history");
        if (warning) c.iconColor = appColors().danger;
        c.title = model_->titleAt(row);
        c.subtitle = model_->subtitleAt(row);
        c.endBottom = model_->timeAt(row);
        return c;
    };
    view_->setItemDelegate(new ListCardDelegate(cardOf, ListCardDelegate::Look::Row, view_));
    // Lets the view measure one row and use that size for the others, so the delegate has to give
    // each row the same size.
    view_->setUniformItemSizes(true);
    view_->setMouseTracking(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->viewport()->setAttribute(Qt::WA_Hover);
    stack_->addWidget(empty_);
    stack_->addWidget(view_);
    layout->addWidget(stack_, 1);

    connect(chips_, &FilterChips::chosen, this, [this](int i) {
        // The chip's index is cast straight to the filter, so the order of texts in retranslate
        // has to follow the enum: index 2 carries the sales text and must mean the sales filter.
        model_->setFilter(static_cast<ActivityFilter>(i));
        showRows();
    });

    ActivityLog log(scope_->db());
    auto* rows = log.watchNewest(this);
    rows->onValue(this, [this](const ActivityRows& v) {
        model_->setRows(v);
        showRows();
    });
    auto* names = log.watchUserNames(this);
    names->onValue(this, [this](const UserNames& v) {
        model_->setUserNames(v);
        view_->viewport()->update();
    });
    // Comes after the widgets are made, as it writes into the title, the chips, the empty page and
    // the view.
    retranslate();
    showRows();
}

bool ActivityScreen::showsEmptyState() const { return stack_->currentWidget() == empty_; }

// The cast gives both branches one type, since EmptyState and QListView pointers do not convert to
// each other.
void ActivityScreen::showRows() { stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_); }

void ActivityScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::activityTitle));
    chips_->setTexts({l(texts::activityAll), l(texts::activityUsers), l(texts::activitySales), l(texts::activityCart)});
    empty_->setText(l(texts::activityEmpty));
    view_->viewport()->update();
}

void ActivityScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
