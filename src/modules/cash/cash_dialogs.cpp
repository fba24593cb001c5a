/*
 * Asks for the amounts the cash register needs and hands them back without touching the store. The
 * two ask functions build a dialog, copy its fields into shared memory when it is accepted, and
 * turn that copy into an optional answer once the dialog has closed. CloseRegisterDialog is run by
 * its caller instead, which reads counted() on acceptance and may push a new expected amount while
 * the dialog is open. Each edit and each push goes through refresh(), which keeps the difference
 * and the closing button in step with the field.
 */
#include "modules/cash/cash_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/cash_texts.h"
#include "modules/cash/cash_rows.h"

namespace vantrel {

namespace {

QLabel* label(const Text& text, QWidget* parent) { return bindText(plainLabel(QString(), parent), text); }

}  // namespace

QFuture<std::optional<int64_t>> askOpeningFloat(QWidget* context) {
    QDialog* dialog = makeDialog(context, QStringLiteral("openRegisterDialog"));
    QVBoxLayout* layout = titledDialogLayout(dialog, texts::openTheRegister, 10);
    auto* field = moneyField(texts::floatAtOpening, dialog);
    field->setObjectName(QStringLiteral("openingFloat"));
    field->setBound(fieldBounds::drawerCash);
    field->setAutoFocus(true);
    layout->addWidget(field);
    addDialogButtons(dialog, layout, texts::openTheRegister);
    QObject::connect(field, &MoneyField::submitted, dialog, &QDialog::accept);
    // Accepted only once the field checked (makeDialog): blank is a float of 0.
    auto value = std::make_shared<int64_t>(0);
    // Read while the field still exists; the step after closing holds only the shared number and
    // never touches the dialog.
    QObject::connect(dialog, &QDialog::accepted, dialog, [value, field] { *value = field->amount().value_or(0); });
    return continueOn(context, openDialog(dialog))
        .then([value](int result) -> std::optional<int64_t> {
            // None means cancelled and is kept apart from 0, which is a valid float to open with.
            if (result != QDialog::Accepted) return std::nullopt;
            return *value;
        });
}

QFuture<std::optional<CashMove>> askCashMove(QWidget* context, bool in) {
    QDialog* dialog = makeDialog(context, in ? QStringLiteral("cashInDialog") : QStringLiteral("cashOutDialog"));
    dialog->setFixedWidth(380);
    QVBoxLayout* layout = titledDialogLayout(dialog, in ? texts::cashIn : texts::cashOut, 10);
    auto* amount = moneyField(texts::cashAmount, dialog);
    amount->setObjectName(QStringLiteral("moveAmount"));
    amount->setBound(fieldBounds::drawerCash);
    amount->setAutoFocus(true);
    amount->setRequired(true);
    layout->addWidget(amount);
    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::cashReason));
    auto* reason = new QLineEdit(dialog);
    reason->setObjectName(QStringLiteral("moveReason"));
    layout->addWidget(reason);
    addDialogButtons(dialog, layout, texts::cashSave);
    auto read = std::make_shared<std::pair<QString, QString>>();
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [read, amount, reason] { *read = {amount->text(), reason->text()}; });
    return continueOn(context, openDialog(dialog))
        .then([read](int result) -> std::optional<CashMove> {
            if (result != QDialog::Accepted) return std::nullopt;
            // Text that cannot be parsed becomes 0, and the next check turns 0 or less into none,
            // the same answer as a cancel. A CashMove therefore carries an amount above 0 for both
            // directions; the caller has to remember which one it asked for.
            const int64_t value = parseMoney(read->first).value_or(0);
            if (value <= 0) return std::nullopt;
            // A reason made of spaces is trimmed to nothing and handed on as none.
            const QString why = read->second.trimmed();
            return CashMove{value, why.isEmpty() ? std::nullopt : std::optional<QString>(why)};
        });
}

CloseRegisterDialog::CloseRegisterDialog(int heldSales, int64_t expected, QWidget* parent)
    : QDialog(parent), expected_(expected) {
    setObjectName(QStringLiteral("closeRegisterDialog"));
    // The dialog deletes itself on closing, so the count has to be copied out before then.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(400);
    QVBoxLayout* layout = titledDialogLayout(this, texts::closeTheRegister, 10);
    // With no held sales the row is not built and held_ stays null, so heldWarning() can return
    // null.
    if (heldSales > 0) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setPixmap(materialIconPixmap(QStringLiteral("pause_circle"), 22, appColors().warning, devicePixelRatioF()));
        held_ = plainLabel(QString(), this);
        // The number is captured by value: a language change rewrites the sentence, but the count
        // stays that of the moment the dialog was made.
        followLanguage(held_, [h = held_, heldSales] { h->setText(texts::salesOnHold(currentL(), heldSales)); });
        held_->setObjectName(QStringLiteral("heldSalesWarning"));
        held_->setWordWrap(true);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(held_, 1);
        layout->addLayout(row);
    }
    auto* expectedRow = new QHBoxLayout;
    expectedRow->addWidget(label(texts::expectedInDrawer, this), 1);
    expectedText_ = new MoneyText(expected, this);
    expectedText_->setObjectName(QStringLiteral("closeExpected"));
    QFont heavy = expectedText_->font();
    heavy.setWeight(QFont::ExtraBold);
    expectedText_->setFont(heavy);
    expectedRow->addWidget(expectedText_);
    layout->addLayout(expectedRow);

    counted_ = moneyField(texts::countedCash, this);
    counted_->setObjectName(QStringLiteral("countedCash"));
    // What a drawer holds, and at least what the register expects in it: a count equal to it is
    // always taken.
    counted_->setBound([this] { return std::max(fieldBounds::drawerCash, expected_); });
    counted_->setAutoFocus(true);
    layout->addWidget(counted_);

    differenceRow_ = new QWidget(this);
    auto* diffLayout = new QHBoxLayout(differenceRow_);
    diffLayout->setContentsMargins(0, 0, 0, 0);
    diffLayout->addWidget(label(texts::cashDifference, differenceRow_), 1);
    difference_ = new MoneyText(0, differenceRow_);
    difference_->setObjectName(QStringLiteral("closeDifference"));
    difference_->setFont(heavy);
    diffLayout->addWidget(difference_);
    layout->addWidget(differenceRow_);

    ok_ = addDialogButtons(this, layout, texts::closeTheRegister);
    connect(counted_, &MoneyField::textChanged, this, &CloseRegisterDialog::refresh);
    // Sets the starting state, and needs ok_ and the difference row to exist: with the field still
    // blank, the button is disabled and the difference hidden.
    refresh();
}

// Read by the field's own rule: a minus it refuses ("The amount cannot be negative.") is no count.
std::optional<int64_t> CloseRegisterDialog::counted() const { return counted_->amount(); }

// isHidden() tells whether the row itself was hidden; isVisible() would also be false while the
// dialog is not on screen.
bool CloseRegisterDialog::showsDifference() const { return !differenceRow_->isHidden(); }

void CloseRegisterDialog::setExpected(int64_t expected) {
    expected_ = expected;
    refresh();
}

void CloseRegisterDialog::refresh() {
    expectedText_->setAmount(expected_);
    const std::optional<int64_t> value = counted();
    differenceRow_->setVisible(value.has_value());
    ok_->setEnabled(value.has_value());
    if (value) {
        // Counted 4800 against 5000 expected gives -200, cash missing; if setExpected then brings
        // 4800, the same count gives 0.
        difference_->setAmount(*value - expected_);
        difference_->setColor(differenceColor(*value - expected_));
    }
}

}  // namespace vantrel
