#pragma once
// The figures of one cash-register session, for the live register view and the closing report.

#include "core/db/tables/cash_sessions.h"

#include <QMap>
#include <QString>

#include <cstdint>

namespace vantrel {

struct CashSummary {
    db::CashSession session;  // the session summarised, as it was passed in (closing: as stored)
    int64_t cash = 0;         // net cash takings of the window: byMethod's "cash" entry
    int64_t deposits = 0;     // the session's movements into the drawer
    int64_t withdrawals = 0;  // the session's movements out of it, expense payouts included
    QMap<QString, int64_t> byMethod;  // net payments per method key over the window, in − out
    int64_t sales = 0;                // final receipts and invoices dated in the window

    // What the drawer should hold: the opening float, the net cash takings and the movements.
    int64_t expectedCash() const;

    bool operator==(const CashSummary&) const = default;
};

}  // namespace vantrel
