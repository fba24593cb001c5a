/*
 * Turns stored cash records into what is displayed or printed, without reading the store. Three
 * functions each make one list row from one record, with the record's id as the row's key;
 * closingReport makes the label and amount lines of a slip from a whole summary. Both the
 * closed-session row and the report take the difference as counted minus expected, so missing cash
 * is negative.
 */
#include "modules/cash/cash_rows.h"

#include <QColor>

#include <stdexcept>

#include "app/dates/date_texts.h"
#include "app/sales/pay_dialog.h"
#include "app/theme/apply_theme.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "l10n/cash_texts.h"

namespace vantrel {

namespace {

const QString kDash = QStringLiteral("—");
const QString kDot = QStringLiteral(" · ");
const QString kColon = QStringLiteral(": ");

}  // namespace

QColor differenceColor(int64_t difference) {
    const AppColors& c = appColors();
    if (difference == 0) return c.ok;
    return difference > 0 ? c.warning : c.danger;
}

MoneyRow movementRow(const db::CashMovement& movement) {
    const AppColors& c = appColors();
    // A direction other than in is treated as out.
    const bool in = movement.direction == db::paymentDirections::in;
    MoneyRow r;
    r.key = movement.id;
    r.icon = in ? QStringLiteral("south_west") : QStringLiteral("north_east");
    r.iconColor = in ? c.ok : c.danger;
    // Trimming only decides whether there is a reason; the title keeps the stored text as it is.
    r.title = movement.reason && !movement.reason->trimmed().isEmpty() ? *movement.reason : kDash;
    r.subtitle = timeText(movement.createdAt);
    // The sign comes from the direction: 300 taken out is shown as -300.
    r.amount = in ? movement.amount : -movement.amount;
    r.amountColor = in ? c.ok : c.danger;
    return r;
}

MoneyRow chequeRow(const L& l, const db::Payment& cheque, const QHash<QString, QString>& partyNames,
                   const QDateTime& now) {
    const AppColors& c = appColors();
    const bool in = cheque.direction == db::paymentDirections::in;
    MoneyRow r;
    r.key = cheque.id;
    r.icon = in ? QStringLiteral("south_west") : QStringLiteral("north_east");
    r.iconColor = in ? c.ok : c.danger;
    // A cheque without a party, an id that is not in the map and an empty name all give an empty
    // string here, and so the dash.
    const QString name = cheque.partyId ? partyNames.value(*cheque.partyId) : QString();
    r.title = name.isEmpty() ? kDash : name;
    if (cheque.reference && !cheque.reference->isEmpty()) r.title += kDot + *cheque.reference;
    if (cheque.dueDate) {
        r.subtitle = dayText(*cheque.dueDate);
        // Strictly before: a cheque due exactly at now keeps the normal colour.
        if (*cheque.dueDate < now) r.subtitleColor = c.warning;
    }
    // Unlike a drawer movement, the amount is not negated for an outgoing cheque; the arrow and
    // its colour tell the direction.
    r.amount = cheque.amount;
    r.actions = {l(texts::chequeCashed)};
    return r;
}

MoneyRow closingRow(const L& l, const db::CashSession& session) {
    const int64_t counted = session.countedCash.value_or(0);
    MoneyRow r;
    r.key = session.id;
    r.icon = QStringLiteral("lock");
    r.title = session.closedAt ? isolate(dayTimeText(*session.closedAt)) : kDash;
    r.subtitle = l(texts::countedCash) + kColon + moneyInText(counted);
    r.amountHeavy = true;
    // A count kept without its expected amount (one too large to keep) has no difference to show.
    if (session.countedCash && !session.expectedCash) return r;
    // Counted 4800 with 5000 expected gives -200 in the danger colour.
    const int64_t difference = counted - session.expectedCash.value_or(0);
    r.amount = difference;
    r.amountColor = differenceColor(difference);
    return r;
}

SlipContent closingReport(const L& l, const CashSummary& summary) {
    const db::CashSession& session = summary.session;
    // An expected amount too large to keep is not stored; the report shows the session's figure.
    int64_t expected = session.expectedCash.value_or(0);
    // Worked out again only when a count was kept without its expected amount; if the sum itself
    // overflows, the largest figure is used in its place.
    if (!session.expectedCash && session.countedCash) {
        try {
            expected = summary.expectedCash();
        } catch (const std::overflow_error&) {
            expected = kMaxFigureMagnitude;
        }
    }
    const int64_t counted = session.countedCash.value_or(0);
    SlipContent slip;
    slip.createdAt = session.closedAt.value_or(session.updatedAt).toLocalTime();
    slip.reference = dayText(session.openedAt);
    slip.title = l(texts::closingReport);
    slip.rows.emplace_back(l(texts::openedAt), dayTimeText(session.openedAt));
    slip.rows.emplace_back(l(texts::floatAtOpening), formatMoney(session.openingFloat));
    slip.rows.emplace_back(l(texts::cashReceived), formatMoney(summary.cash));
    slip.rows.emplace_back(l(texts::cashPutIn), formatMoney(summary.deposits));
    // Printed as the amount taken out; the screen shows it as a subtraction.
    slip.rows.emplace_back(l(texts::cashTakenOut), formatMoney(summary.withdrawals));
    for (auto it = summary.byMethod.cbegin(); it != summary.byMethod.cend(); ++it) {
        // Cash already has its own line above, so listing it here would show it twice.
        if (it.key() == db::paymentMethods::cash) continue;
        slip.rows.emplace_back(methodLabel(l, it.key()), formatMoney(it.value()));
    }
    slip.rows.emplace_back(l(texts::expectedInDrawer), formatMoney(expected));
    slip.rows.emplace_back(l(texts::countedCash), formatMoney(counted));
    slip.rows.emplace_back(l(texts::cashDifference), formatMoney(counted - expected));
    // The sales count is a line of text with no amount beside it.
    slip.rows.emplace_back(l.items(summary.sales), QString());
    return slip;
}

}  // namespace vantrel
