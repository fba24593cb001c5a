#include "modules/stock/stock_count_tab.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/lists/card_delegate.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/row_list.h"
#include "app/widgets/scan_guard.h"
#include "app/widgets/start_end_layout.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/stock_texts.h"
#include "modules/stock/stock_count_model.h"

namespace vantrel {

namespace {

// The counted field of a row: opened over the painted one, its text written back on every key so
// the difference follows the typing and the text outlives the editor.
ListCard countCard(const StockCountModel* model, int row) {
    ListCard c;
        const StockLine& line = model->lineAt(row);
        c.title = line.product.name;
        c.subtitle = model->subtitleAt(row);
        if (const std::optional<int64_t> diff = model->differenceAt(row)) {
            c.endTop = formatQty(*diff);
            c.endTopColor = *diff < 0 ? appColors().danger : appColors().ok;
        }
        c.fieldWidth = StockCountTab::kFieldWidth;
        c.fieldText = model->countedText(row);
        c.fieldHint = currentL()(texts::stockCountedHint);
        return c;
}

class CountDelegate : public ListCardDelegate {
public:
    CountDelegate(StockCountModel* model, QObject* parent)
        : ListCardDelegate([model](int row) { return countCard(model, row); }, Look::Card, parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("countedField"));
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->setAlignment(Qt::AlignCenter);
        edit->setPlaceholderText(currentL()(texts::stockCountedHint));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        edit->setStyleSheet(QStringLiteral("QLineEdit { padding: 2px 6px; }"));
        auto* self = const_cast<CountDelegate*>(this);
        connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
        // A code scanned into a count is held as no count, and said at once.
        connect(guardAgainstScans(edit), &ScanGuard::scanned, edit,
                [model = model_, row = QPersistentModelIndex(index), edit] {
                    if (!row.isValid()) return;
                    model->setScanned(row.row());
                    if (const std::optional<StockCountModel::Refused> refused = model->refusedAt(row.row()))
                        toast(edit, refused->error, true);
                });
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (edit->text() != text) edit->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

private:
    StockCountModel* model_;
};

}  // namespace

StockCountTab::StockCountTab(AppScope* scope, QWidget* parent)
    : QWidget(parent), scope_(scope), model_(new StockCountModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    // The field and its button on one line, or the button under the field in a narrow window.
    auto* top = new StartEndLayout(nullptr, 12, 8);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("stockSearch"));
    search_->addAction(materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    top->addWidget(search_);
    apply_ = makeButton(QString(), ButtonVariant::Filled, this);
    apply_->setObjectName(QStringLiteral("applyCount"));
    apply_->setIcon(materialIcon(QStringLiteral("fact_check"), Qt::white));
    top->addWidget(apply_);
    layout->addLayout(top);

    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("countRows"));
    view_->setModel(model_);
    view_->setItemDelegate(new CountDelegate(model_, view_));
    styleRowList(view_);
    view_->setEditTriggers(QAbstractItemView::AllEditTriggers);  // counts are typed in the rows
    layout->addWidget(view_, 1);

    connect(search_, &QLineEdit::textChanged, model_, &StockCountModel::setQuery);
    connect(apply_, &QPushButton::clicked, this, &StockCountTab::apply);
    retranslate();
}

ListCard StockCountTab::cardAt(int row) const { return countCard(model_, row); }

void StockCountTab::setLines(std::vector<StockLine> lines) { model_->setLines(std::move(lines)); }

void StockCountTab::apply() {
    // A field still open holds the latest keys already (written back on each one).
    if (!apply_->isEnabled()) return;
    // A count that cannot be applied (a code scanned into the field, a typing slip) stops the
    // whole count, said with its product and shown: nothing is applied, and no count is dropped.
    if (const std::optional<StockCountModel::Refused> refused = model_->refusedCount()) {
        toast(this, refused->error, true);
        if (model_->rowOf(refused->productId) < 0) search_->clear();  // listed again, to be corrected
        if (const int row = model_->rowOf(refused->productId); row >= 0) {
            const QModelIndex index = model_->index(row);
            view_->scrollTo(index);
            view_->setCurrentIndex(index);  // opens its field, as a click does
        }
        return;
    }
    const StockCounts counts = model_->counts();
    if (counts.empty()) return;
    std::optional<QString> userId;
    if (const auto& user = scope_->session().value()) userId = user->id;
    apply_->setEnabled(false);
    continueOn(this, StockService(scope_->db(), scope_->deviceId(), scope_->clock()).applyCount(counts, userId))
        .then([this](QFuture<QMap<QString, int64_t>> done) {
            apply_->setEnabled(true);
            try {
                const auto differences = done.result();
                toast(this, texts::stockDifferencesRecorded(currentL(), differences.size()));
                model_->clearCounted();
                // An editor left open shows its text again from the emptied model.
                for (QLineEdit* edit : view_->findChildren<QLineEdit*>(QStringLiteral("countedField"))) edit->clear();
            } catch (...) {
                // The counted texts stay, to be applied again.
                failureToast(this, std::current_exception(), "applyCount");
            }
        });
}

void StockCountTab::retranslate() {
    const L l = currentL();
    search_->setPlaceholderText(l(texts::stockSearchHint));
    // At the least as wide as its hint, beside its search mark and clear button, inside its padding.
    search_->setMinimumWidth(qCeil(QFontMetricsF(search_->font()).horizontalAdvance(search_->placeholderText())) + 2 * 16 +
                             2 * 28 + 6);
    apply_->setText(l(texts::stockApplyCount));
    view_->viewport()->update();
}

void StockCountTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
