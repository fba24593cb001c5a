#include "modules/money/money_live.h"

namespace vantrel {

const QStringList& moneyTables() {
    static const QStringList tables{QStringLiteral("payments"),        QStringLiteral("expenses"),
                                    QStringLiteral("cash_movements"),  QStringLiteral("money_transfers"),
                                    QStringLiteral("money_accounts"),  QStringLiteral("documents"),
                                    QStringLiteral("employees"),       QStringLiteral("attendance")};
    return tables;
}

}  // namespace vantrel
