#pragma once
// What the cash register screen lists, as rows: the drawer movements of the open session, the
// cheques not cashed yet, the closed sessions; and the closing report printed after a close.

#include <QDateTime>
#include <QHash>
#include <QString>

#include "app/lists/row_model.h"
#include "core/db/tables/cash_movements.h"
#include "core/db/tables/cash_sessions.h"
#include "core/db/tables/payments.h"
#include "core/print/slip_pdf.h"
#include "core/services/cash_types.h"
#include "l10n/l10n.h"

class QColor;

namespace vantrel {

// The colour of a counted − expected difference: ok at 0, warning above (more cash than
// expected), danger below (cash missing).
QColor differenceColor(int64_t difference);

// A drawer movement: arrow in or out, the reason ("—" without one), its time, the signed amount.
MoneyRow movementRow(const db::CashMovement& movement);

// A cheque not cashed yet: the party's name ("—" unknown) and its number, the due date (in the
// warning colour once past `now`), the amount and the button "Cashed".
MoneyRow chequeRow(const L& l, const db::Payment& cheque, const QHash<QString, QString>& partyNames,
                   const QDateTime& now);

// A closed session: its closing time, the counted cash and the difference.
MoneyRow closingRow(const L& l, const db::CashSession& session);

// The closing report of a session just closed, in the user's language.
SlipContent closingReport(const L& l, const CashSummary& summary);

}  // namespace vantrel
