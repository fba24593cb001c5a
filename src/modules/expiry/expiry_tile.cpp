/*
 * Shows the batches closest to expiry as a short list of cards, or a check mark when that list is
 * empty. Each list delivered by the scope goes through showRows, which copies the wanted batches
 * into rows_, resets the model and sizes the view to fit. The model and the card builder both read
 * rows_ in place and keep no copy, so whoever changes rows_ must reset the model in the same step.
 */
#include "modules/expiry/expiry_tile.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "app/lists/card_delegate.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "l10n/expiry_texts.h"
#include "modules/expiry/expiry_filter.h"

namespace vantrel {

class ExpiryTileModel : public QAbstractListModel {
public:
    explicit ExpiryTileModel(const std::vector<BatchStatus>* rows, QObject* parent)
        : QAbstractListModel(parent), rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole) return (*rows_)[static_cast<size_t>(index.row())].product.name;
        return {};
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const std::vector<BatchStatus>* rows_;
};

ExpiryTile::ExpiryTile(AppScope* scope, QWidget* parent)
    : Section(QString(), parent), model_(new ExpiryTileModel(&rows_, this)) {
    setObjectName(QStringLiteral("expiryTile"));
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("expiryTileRows"));
    view_->setModel(model_);
    view_->setItemDelegate(new ListCardDelegate(
        [this](int row) {
            const BatchStatus& b = rows_[static_cast<size_t>(row)];
            const L l = currentL();
            ListCard c;
            c.title = b.product.name;
            c.subtitle = l(texts::expiryBatchNo) + QStringLiteral(": ") + isolate(b.batch.batchNo);
            c.pill = expiryPillText(l, b.daysLeft);
            // Day 0 still counts as a warning; only a negative count, such as -1, takes the danger
            // colour.
            c.pillColor = b.daysLeft < 0 ? appColors().danger : appColors().warning;
            return c;
        },
        ListCardDelegate::Look::Row, view_));
    view_->setUniformItemSizes(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->viewport()->setAutoFillBackground(false);
    view_->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"));
    contentLayout()->addWidget(view_);
    check_ = new QLabel(this);
    check_->setObjectName(QStringLiteral("expiryTileClear"));
    check_->setAlignment(Qt::AlignCenter);
    check_->setPixmap(materialIconPixmap(QStringLiteral("check_circle"), 36, appColors().ok, devicePixelRatioF()));
    contentLayout()->addWidget(check_);
    retranslate();
    // Comes last because showRows needs the view, its delegate and the check mark; without a scope
    // an empty list brings up the check mark.
    if (scope) {
        scope->batches().follow(this, [this](const std::vector<BatchStatus>& list) { showRows(list); });
    } else {
        showRows({});
    }
}

void ExpiryTile::showRows(const std::vector<BatchStatus>& batches) {
    std::vector<BatchStatus> rows;
    for (const BatchStatus& b : batches) {
        // 30 days left stays and 31 is passed over; expired batches have negative counts and stay
        // too. The cut at kShown then keeps the first matches in the order received.
        if (b.daysLeft >= kWithinDays) continue;
        rows.push_back(b);
        if (rows.size() == kShown) break;
    }
    rows_ = std::move(rows);
    model_->reset();
    auto* delegate = static_cast<ListCardDelegate*>(view_->itemDelegate());
    // With both scroll bars off the view must be tall enough for each row: 4 rows make 4 times the
    // row height.
    view_->setFixedHeight(static_cast<int>(rows_.size()) * delegate->rowHeight(view_->font()));
    view_->setVisible(!rows_.empty());
    check_->setVisible(rows_.empty());
}

void ExpiryTile::retranslate() {
    setTitle(currentL()(texts::expiryTileTitle));
    // The card texts are looked up in the current language as the delegate builds them, so a
    // repaint is enough and the model needs no reset.
    view_->viewport()->update();
}

void ExpiryTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    Section::changeEvent(event);
}

}  // namespace vantrel
