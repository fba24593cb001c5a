#include "modules/documents/editor/editor_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/start_end_layout.h"
#include "app/widgets/toast.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "l10n/document_editor_texts.h"
#include "l10n/failure_texts.h"
#include "l10n/stored_value_texts.h"

namespace vantrel {

namespace {
constexpr int kQtyWidth = 96;
constexpr int kPriceWidth = 180;

// Whether the typed quantity and price make a line the store could not keep: either one beyond
// the bound by itself, or their amount beyond it (the till's rule). An unfinished text ("1,")
// reads as 0 and is let through.
bool beyondBound(const QString& qtyText, const QString& priceText) {
    if (qtyBeyondBound(qtyText) || moneyBeyondBound(priceText)) return true;
    return !storedLineAmount(parseQty(qtyText).value_or(0), parseMoney(priceText).value_or(0));
}
}  // namespace

EditorRow::EditorRow(DocLine line, QWidget* parent) : QFrame(parent), line_(std::move(line)) {
    setObjectName(QStringLiteral("editorRow"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    if (line_.productId) {
        productName_ = new ElidedLabel(line_.label, this);
        productName_->setObjectName(QStringLiteral("rowProduct"));
        QFont bold = productName_->font();
        bold.setBold(true);
        productName_->setFont(bold);
        top->addWidget(productName_, 1);
    } else {
        description_ = new QLineEdit(line_.label, this);
        description_->setObjectName(QStringLiteral("rowDescription"));
        top->addWidget(description_, 1);
    }
    delete_ = new QToolButton(this);
    delete_->setObjectName(QStringLiteral("rowDelete"));
    delete_->setIcon(materialIcon(QStringLiteral("delete"), appColors().danger));
    delete_->setIconSize(QSize(20, 20));
    delete_->setAutoRaise(true);
    top->addWidget(delete_, 0, Qt::AlignTop);
    layout->addLayout(top);

    // The quantity and the price at the start, the line's total at the end, in line with their
    // boxes; in a narrow card the total goes under them, whole.
    auto* bottom = new StartEndLayout(nullptr, 12, 6);
    auto* fields = new QWidget(this);
    auto* pair = new QHBoxLayout(fields);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(12);
    // The form's quantity field: a quantity that is not a number is said under it when the
    // document is saved, never read as 0 and its line dropped.
    qty_ = new QuantityField(QString(), fields);
    qty_->setObjectName(QStringLiteral("rowQtyField"));
    qty_->edit()->setObjectName(QStringLiteral("rowQty"));
    qty_->setText(formatQty(line_.qty));
    // The till's line bounds: a quantity or a price beyond what a shop sells in one line (a code
    // read into the wrong field, digits too many) is said under its field and Save stores nothing.
    qty_->setBound(fieldBounds::lineQuantity);
    pair->addWidget(qty_, 0, Qt::AlignTop);
    price_ = new MoneyField(QString(), fields);
    price_->setObjectName(QStringLiteral("rowPrice"));
    price_->setText(formatMoney(line_.unitPrice, false));
    price_->setBound(fieldBounds::unitPrice);
    pair->addWidget(price_, 0, Qt::AlignTop);
    pair->addStretch(1);
    bottom->addWidget(fields);
    total_ = new MoneyText(amount(), this);
    total_->setObjectName(QStringLiteral("rowTotal"));
    QFont bold = total_->font();
    bold.setBold(true);
    total_->setFont(bold);
    bottom->addWidget(total_);
    bottom->setAlignment(total_, Qt::AlignBottom);
    layout->addLayout(bottom);
    // What the fields say goes under the line, across the card: under the narrow quantity it would
    // stand in a column of short lines and push the line apart.
    qty_->placeErrorIn(layout);
    price_->placeErrorIn(layout);
    fitFields();
    for (MoneyField* field : {static_cast<MoneyField*>(qty_), price_})
        connect(field->edit(), &QLineEdit::textChanged, this, &EditorRow::fitFields);

    const auto changed = [this] {
        sync();
        emit edited();
    };
    if (description_) connect(description_, &QLineEdit::textChanged, this, changed);
    // A key that would make the line too large for the store is refused as it is typed: the field
    // goes back to what it held and the user is told why, long before Save.
    acceptedQty_ = qty_->text();
    acceptedPrice_ = price_->text();
    connect(qty_, &MoneyField::textChanged, this, [this, changed](const QString& text) {
        if (beyondBound(text, price_->text())) {
            const QSignalBlocker quiet(qty_);
            qty_->setText(acceptedQty_);
            toast(this, currentL()(texts::quantityTooLarge), true);
            return;
        }
        acceptedQty_ = text;
        changed();
    });
    connect(price_, &MoneyField::textChanged, this, [this, changed](const QString& text) {
        if (beyondBound(qty_->text(), text)) {
            const QSignalBlocker quiet(price_);
            price_->setText(acceptedPrice_);
            toast(this, currentL()(texts::refusedAmountTooLarge), true);
            return;
        }
        acceptedPrice_ = text;
        changed();
    });
    connect(delete_, &QToolButton::clicked, this, &EditorRow::removeRequested);
    retranslate();
}

QLineEdit* EditorRow::qtyField() const { return qty_->edit(); }

// The quantity as narrow as its column and the price no wider than a price needs, each wider when
// its figure or its label asks more: whole, never scrolled out of its box.
void EditorRow::fitFields() {
    qty_->setFixedWidth(std::max(kQtyWidth, qty_->minimumSizeHint().width()));
    price_->setMaximumWidth(std::max(kPriceWidth, price_->minimumSizeHint().width()));
}

int64_t EditorRow::amount() const {
    const std::optional<int64_t> gross = storedLineAmount(line_.qty, line_.unitPrice);
    int64_t net = 0;
    if (!gross || __builtin_sub_overflow(*gross, line_.discount, &net)) return 0;
    return net;
}

void EditorRow::sync() {
    // While typed, an unfinished or unreadable text, or one beyond its field's bound, counts as 0 in
    // the total shown; the save checks both fields first (the document editor's validateForm).
    line_.qty = qty_->amount().value_or(0);
    line_.unitPrice = price_->amount().value_or(0);
    if (description_) line_.label = description_->text();
    total_->setAmount(amount());
}

void EditorRow::retranslate() {
    const L l = currentL();
    if (description_) description_->setPlaceholderText(l(texts::editorDescription));
    delete_->setToolTip(l(texts::editorDelete));
    qty_->setLabel(l(texts::editorQuantity));
    price_->setLabel(l(texts::editorUnitPrice));
    fitFields();
}

}  // namespace vantrel
