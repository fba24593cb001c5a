/*
 * Finds an expense key in a fixed table by exact, case-sensitive comparison and words it through
 * the given `L`.
 */
#include "app/widgets/expense_label.h"

#include "l10n/expenses_texts.h"

namespace vantrel {

QString expenseLabel(const L& l, const QString& key) {
    struct Entry {
        const char* key;
        // A reference to the text, not its wording: the static table outlives a language change
        // because `l` words it at each call.
        const Text& text;
    };
    static const Entry table[] = {
        {"rent", texts::expenseRent},           {"electricity", texts::expenseElectricity},
        {"water", texts::expenseWater},         {"salaries", texts::expenseSalaries},
        {"transport", texts::expenseTransport}, {"supplies", texts::expenseSupplies},
        {"taxes", texts::expenseTaxes},         {"maintenance", texts::expenseMaintenance},
        {"other", texts::expenseOther},
    };
    for (const Entry& e : table) {
        if (key == QLatin1String(e.key)) return l(e.text);
    }
    return key;
}

}  // namespace vantrel
