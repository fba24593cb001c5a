/*
 * Shows a form for a new expense and records it once confirmed. Its labels and choices follow a
 * change of language while it is open. On acceptance the fields are copied into a shared Filled,
 * and the continuation that runs after the dialog has closed works from that copy alone: it parses
 * the amount, drops one that is not above zero and passes the rest to CashService. A save that
 * fails ends in a notice over the calling widget.
 */
#include "modules/expenses/expense_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

#include "app/sales/pay_dialog.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/expense_label.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/db/tables/expenses.h"
#include "core/money/money_text.h"
#include "core/services/cash_service.h"
#include "l10n/expenses_texts.h"

namespace vantrel {

namespace {

// The fields as they stood at acceptance. The amount is still text and is parsed after closing;
// category and method are the stored keys, not the translated labels.
struct Filled {
    QString category;
    QString amount;
    QString method;
    QString note;
};

}  // namespace

// The returned future also finishes normally when the form is cancelled, when the amount is not
// above zero and when the save fails, so a caller cannot take its end as proof that an expense was
// written.
QFuture<void> showExpenseForm(QWidget* context, AppScope* scope) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("expenseForm"));
    followLanguage(dialog, [dialog] { dialog->setWindowTitle(currentL()(texts::newExpense)); });
    dialog->setFixedWidth(420);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(8);
    // An open form takes a new language with the rest of the view; what was typed stays.
    layout->addWidget(bindText(plainLabel(QString(), TextStyle::Title, dialog), texts::newExpense));

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::expenseCategory));
    auto* category = new QComboBox(dialog);
    category->setObjectName(QStringLiteral("expenseCategory"));
    // The key travels as item data behind the translated label; the default, the change of
    // language and the save go by it.
    for (const QString& key : db::expenseCategories::all) category->addItem(expenseLabel(l, key), key);
    category->setCurrentIndex(category->findData(db::expenseCategories::other));
    layout->addWidget(category);
    // The item texts are replaced in place, because emptying and refilling the list would lose the
    // choice already made.
    followLanguage(category, [category] {
        for (int i = 0; i < category->count(); ++i)
            category->setItemText(i, expenseLabel(currentL(), category->itemData(i).toString()));
    });

    auto* amount = new MoneyField(l(texts::expenseAmount), dialog);
    amount->setObjectName(QStringLiteral("expenseAmount"));
    amount->setBound(fieldBounds::businessAmount);
    amount->setAutoFocus(true);
    amount->setRequired(true);
    followLanguage(amount, [amount] { amount->setLabel(currentL()(texts::expenseAmount)); });
    layout->addWidget(amount);

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::expenseMethod));
    auto* method = new QComboBox(dialog);
    method->setObjectName(QStringLiteral("expenseMethod"));
    for (const QString& key : db::expenseMethods) method->addItem(methodLabel(l, key), key);
    method->setCurrentIndex(0);  // cash
    layout->addWidget(method);
    followLanguage(method, [method] {
        for (int i = 0; i < method->count(); ++i) method->setItemText(i, methodLabel(currentL(), method->itemData(i).toString()));
    });

    layout->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, dialog), texts::expenseNote));
    auto* note = new QLineEdit(dialog);
    note->setObjectName(QStringLiteral("expenseNote"));
    layout->addWidget(note);

    QLabel* hint = bindText(plainLabel(QString(), TextStyle::BodySmall, dialog), texts::expenseDrawerHint);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    addDialogButtons(dialog, layout, texts::expenseSave);

    // Shared by the handler that fills it, while the fields still exist, and the continuation that
    // reads it, when the dialog may be gone.
    auto filled = std::make_shared<Filled>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [=] {
        // Nothing picked keeps the defaults.
        const QString c = category->currentData().toString();
        const QString m = method->currentData().toString();
        *filled = {c.isEmpty() ? db::expenseCategories::other : c, amount->text(),
                   m.isEmpty() ? db::paymentMethods::cash : m, note->text().trimmed()};
    });
    QPointer<QWidget> ctx(context);
    return continueOn(context, openDialog(dialog)).then([ctx, scope, filled](int result) -> QFuture<void> {
        if (result != QDialog::Accepted) return QtFuture::makeReadyFuture();
        // Text that cannot be read as an amount counts as 0 and is dropped along with zero and
        // negative ones: 0 and -5 both end here with nothing written.
        const int64_t value = parseMoney(filled->amount).value_or(0);
        if (value <= 0) return QtFuture::makeReadyFuture();
        const auto& user = scope->session().value();
        CashService cash(scope->db(), scope->deviceId(), scope->clock());
        // A note of nothing but blanks was trimmed to empty on acceptance and is passed as none;
        // the user's id is likewise none without a session user.
        QFuture<QString> saved =
            cash.addExpense(value, filled->category, filled->method,
                            filled->note.isEmpty() ? std::nullopt : std::optional<QString>(filled->note),
                            user ? std::optional<QString>(user->id) : std::nullopt);
        // Taking the future itself and not its value lets this step run after a failure too.
        // waitForFinished then rethrows the stored exception, which is how it reaches the catch;
        // the new expense's id is not used.
        return continueOn(ctx.data(), std::move(saved)).then([ctx](QFuture<QString> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                failureToast(ctx.data(), std::current_exception(), "add expense");
            }
        });
    });
}

}  // namespace vantrel
