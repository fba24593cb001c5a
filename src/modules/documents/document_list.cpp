/*
 * Connects a tab's live documents and the shared party names to a view of cards. Each source has
 * its own slot, connected first and then called once by hand to show what is already there. After
 * every document change the row count decides whether the cards or the empty text is on top. A
 * click on a card leaves as a signal with the document and its party's name.
 */
#include "modules/documents/document_list.h"

#include <QEvent>
#include <QListView>

#include "app/widgets/row_list.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "modules/documents/document_card_delegate.h"
#include "modules/documents/document_list_model.h"
#include "modules/documents/party_names.h"

namespace vantrel {

namespace {
constexpr int kRoomBelow = 80;
}

// Members are initialised in the order of their declaration, so model_ must stay declared before
// delegate_, which is built from it.
DocumentList::DocumentList(AppScope* scope, DocTab tab, QWidget* parent)
    : QStackedWidget(parent),
      scope_(scope),
      tab_(std::move(tab)),
      model_(new DocumentListModel(this)),
      delegate_(new DocumentCardDelegate(model_, this)) {
    empty_ = new EmptyState(QStringLiteral("receipt_long"), QString(), nullptr, this);
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("documentCards"));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    styleRowList(view_, kRoomBelow);
    addWidget(empty_);
    addWidget(view_);
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit documentChosen(model_->documentAt(index.row()), model_->partyNameAt(index.row()));
    });

    connect(&scope_->documents(tab_.kinds), &ObservableBase::changed, this, &DocumentList::showDocuments);
    connect(&SharedPartyNames::of(scope_), &SharedPartyNames::changed, this, &DocumentList::showPartyNames);
    showPartyNames();
    showDocuments();
    retranslate();
}

bool DocumentList::showsEmptyState() const { return currentWidget() == empty_; }

void DocumentList::showDocuments() {
    // Still loading, or a failed read: the list counts as empty.
    model_->setDocuments(scope_->documents(tab_.kinds).value());
    // The two pages have unrelated pointer types, so one is cast to QWidget* to give the
    // expression a common type.
    setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_);
}

void DocumentList::showPartyNames() { model_->setPartyNames(SharedPartyNames::of(scope_).names()); }

void DocumentList::retranslate() {
    empty_->setText(currentL()(tab_.emptyText));
    // The cards take their wording from the current language while painting, so they need a
    // repaint but no new data.
    view_->viewport()->update();
}

void DocumentList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QStackedWidget::changeEvent(event);
}

}  // namespace vantrel
