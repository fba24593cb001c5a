/*
 * Builds the two forms for an employee's data and for a payment, and turns what was entered into a
 * future with a request or none. In both, the accepted signal copies widget contents into a shared
 * record, and the step that runs on the dialog's result parses that record, so it touches no
 * widget. The employee form also keeps its pay texts in a shared record that is updated with each
 * edit. Nothing is stored here: the caller gets the request and does the writing.
 */
#include "modules/money/staff_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "app/sales/pay_dialog.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/db/tables/payments.h"
#include "core/money/money_text.h"
#include "l10n/money_texts.h"

namespace vantrel {

namespace {

// A zero amount opens as a blank field instead of "0". The way back fits this: askEmployee takes 0
// for a pay text that gives no amount, so an unset pay stays 0 after a save.
QString amountText(int64_t amount) { return amount == 0 ? QString() : formatMoney(amount, false); }

}  // namespace

QFuture<std::optional<EmployeeAsked>> askEmployee(QWidget* context, const std::optional<db::Employee>& employee) {
    QDialog* dialog = makeDialog(context, QStringLiteral("employeeForm"));
    dialog->setMinimumWidth(400);
    // The title keeps its own copy of the name, since `employee` is only a reference to the
    // caller's object. An employee stored with an empty name gets the title of a new one.
    QVBoxLayout* layout = titledDialogLayout(dialog, [name = employee ? employee->name : QString()](const L& l) {
        return name.isEmpty() ? l(texts::newEmployee) : name;
    });

    layout->addWidget(fieldLabel(texts::employeeName, dialog));
    auto* name = new QLineEdit(employee ? employee->name : QString(), dialog);
    name->setObjectName(QStringLiteral("employeeName"));
    layout->addWidget(name);
    layout->addWidget(fieldLabel(texts::employeePhone, dialog));
    auto* phone = new QLineEdit(employee ? employee->phone.value_or(QString()) : QString(), dialog);
    phone->setObjectName(QStringLiteral("employeePhone"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(phone);

    auto* types = new QButtonGroup(dialog);
    types->setExclusive(true);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    const std::pair<QString, const Text*> kinds[] = {{db::payTypes::month, &texts::perMonth},
                                                      {db::payTypes::hour, &texts::perHour},
                                                      {db::payTypes::day, &texts::perDay}};
    const QString initial = employee ? employee->payType : db::payTypes::month;
    for (const auto& [key, label] : kinds) {
        QPushButton* b = bindText(makeButton(QString(), ButtonVariant::Outlined, dialog), *label);
        b->setObjectName(QStringLiteral("payType_") + key);
        b->setCheckable(true);
        // The handlers below read the kind from this property, never from the button's text, which
        // depends on the language.
        b->setProperty("key", key);
        b->setChecked(key == initial);
        types->addButton(b);
        segments->addWidget(b, 1);
    }
    // A stored pay type outside the three checks no button. The first one added, month, is taken
    // then, so checkedButton() is not null where the held type is read below.
    if (!types->checkedButton()) types->buttons().first()->setChecked(true);
    layout->addLayout(segments);

    // The salary text and the one rate text of "hour" and "day"; the field edits one of them.
    struct Texts {
        // `type` is the kind whose text the field shows at the moment, which decides whether an
        // edit goes to `salary` or `rate`.
        QString salary, rate, type;
    };
    // Shared, because the handlers and the final step use these texts after this function has
    // returned. For an hourly employee with no salary, `salary` starts blank, `rate` holds the
    // formatted rate and the field shows the rate.
    auto held = std::make_shared<Texts>(Texts{employee ? amountText(employee->salary) : QString(),
                                              employee ? amountText(employee->rate) : QString(),
                                              types->checkedButton()->property("key").toString()});
    auto* field = new MoneyField(QString(), dialog);
    field->setObjectName(QStringLiteral("employeePay"));
    field->setBound(fieldBounds::businessAmount);
    layout->addWidget(field);
    // The label names the pay of the chosen kind in the view's language, now and after a change.
    const auto label = [held, field] {
        const bool monthly = held->type != db::payTypes::hour && held->type != db::payTypes::day;
        field->setLabel(currentL()(monthly                            ? texts::monthlySalary
                                   : held->type == db::payTypes::hour ? texts::payPerHour
                                                                      : texts::payPerDay));
    };
    // Loads the field from the held texts and never the reverse, so `held->type` must already name
    // the kind to show.
    const auto show = [held, field, label] {
        const bool monthly = held->type != db::payTypes::hour && held->type != db::payTypes::day;
        label();
        field->setText(monthly ? held->salary : held->rate);
    };
    show();
    followLanguage(field, label);
    // Each edit is filed under the kind on show, so the final step needs only the held texts. With
    // 250 typed under hour, going to month shows the salary text, and going on to day shows 250
    // again.
    QObject::connect(field, &MoneyField::textChanged, dialog, [held](const QString& text) {
        const bool monthly = held->type != db::payTypes::hour && held->type != db::payTypes::day;
        (monthly ? held->salary : held->rate) = text;
    });
    // The field shows one pay at a time: a value it cannot keep stays in view, with its error,
    // rather than being hidden behind another kind and saved as 0.
    QObject::connect(types, &QButtonGroup::buttonClicked, dialog, [held, show, field, types](QAbstractButton* b) {
        const QString key = b->property("key").toString();
        // A click on the button already checked is reported too, and there is nothing to switch.
        if (key == held->type) return;
        if (!field->validate()) {
            // The exclusive group has already moved the check to the clicked button, so it is put
            // back on the kind the field still shows. setChecked() does not emit buttonClicked, so
            // this handler is not entered again.
            for (QAbstractButton* other : types->buttons())
                if (other->property("key").toString() == held->type) other->setChecked(true);
            return;
        }
        // The type must change before show(), which picks label and text by it. A textChanged
        // caused by that setText is then filed under the new kind and cannot overwrite the text of
        // the old one.
        held->type = key;
        show();
    });
    addDialogButtons(dialog, layout, texts::moneySave);
    if (!employee) name->setFocus();

    auto read = std::make_shared<std::pair<QString, QString>>();
    // Only name and phone are read on accept; the pay texts are already up to date in `held`.
    QObject::connect(dialog, &QDialog::accepted, dialog, [read, name, phone] { *read = {name->text(), phone->text()}; });
    // The id is copied for the later step, as `employee` may not outlive this call. No id marks a
    // new employee.
    std::optional<QString> id = employee ? std::optional<QString>(employee->id) : std::nullopt;
    return continueOn(context, openDialog(dialog)).then([read, held, id](int result) -> std::optional<EmployeeAsked> {
        if (result != QDialog::Accepted) return std::nullopt;
        const QString trimmed = read->first.trimmed();
        if (trimmed.isEmpty()) return std::nullopt;
        // A phone of blanks alone becomes none, not an empty string.
        const QString tel = read->second.trimmed();
        // Both amounts are handed over whatever the kind: a monthly employee's rate goes along
        // unchanged, and a text that does not parse counts as 0.
        return EmployeeAsked{id,
                             trimmed,
                             held->type,
                             tel.isEmpty() ? std::nullopt : std::optional<QString>(tel),
                             parseMoney(held->rate).value_or(0),
                             parseMoney(held->salary).value_or(0)};
    });
}

QFuture<std::optional<PayAsked>> askPay(QWidget* context, const db::Employee& employee, int64_t suggested) {
    QDialog* dialog = makeDialog(context, QStringLiteral("payDialog"));
    dialog->setMinimumWidth(400);
    QVBoxLayout* layout = titledDialogLayout(dialog, [name = employee.name](const L& l) {
        return l(texts::staffPay) + QStringLiteral(" · ") + name;
    });
    auto* amount = moneyField(texts::moneyAmount, dialog);
    amount->setObjectName(QStringLiteral("payAmount"));
    amount->setBound(fieldBounds::businessAmount);
    amount->setAutoFocus(true);
    amount->setRequired(true);
    // The suggestion is what remains to be paid and can be negative: with 300 due and 500 paid it
    // is -200, and the field stays blank. The same holds for 0.
    if (suggested >= 1) amount->setText(formatMoney(suggested, false));
    layout->addWidget(amount);
    layout->addWidget(fieldLabel(texts::staffMethod, dialog));
    auto* method = new QComboBox(dialog);
    method->setObjectName(QStringLiteral("payMethod"));
    // Items carry the method's key as data and get their text from the language callback below.
    // Cash, added first to the empty box, is the initial choice.
    for (const QString& key : {db::paymentMethods::cash, db::paymentMethods::ccp, db::paymentMethods::baridimob,
                               db::paymentMethods::transfer, db::paymentMethods::cheque})
        method->addItem(QString(), key);
    // The methods' names follow the view's language; the one chosen stays chosen.
    followLanguage(method, [method] {
        const L l = currentL();
        // Only the texts are replaced. Clearing and refilling the box would lose the current index
        // and with it the choice made.
        for (int i = 0; i < method->count(); ++i) method->setItemText(i, methodLabel(l, method->itemData(i).toString()));
    });
    layout->addWidget(method);
    auto* advance = bindText(new QCheckBox(dialog), texts::advance);
    advance->setObjectName(QStringLiteral("payAdvance"));
    layout->addWidget(advance);
    addDialogButtons(dialog, layout, texts::staffPay);

    auto read = std::make_shared<std::tuple<QString, QString, bool>>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [=] {
        *read = {amount->text(), method->currentData().toString(), advance->isChecked()};
    });
    return continueOn(context, openDialog(dialog)).then([read](int result) -> std::optional<PayAsked> {
        if (result != QDialog::Accepted) return std::nullopt;
        const auto& [text, key, isAdvance] = *read;
        // Text that does not parse counts as 0 and ends as none on the next line, so a PayAsked
        // from here holds an amount of at least 1.
        const int64_t value = parseMoney(text).value_or(0);
        if (value <= 0) return std::nullopt;
        // A box without a current item would give an empty key; cash stands in for it.
        return PayAsked{value, key.isEmpty() ? db::paymentMethods::cash : key, isAdvance};
    });
}

}  // namespace vantrel
