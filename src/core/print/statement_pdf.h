#pragma once
// The statement of account of one customer or supplier on A4: company name and title, the party's
// name and telephone, the time of printing, dated entries with debit, credit and running balance,
// and the closing balance. A pure function of its arguments and the clock.

#include "core/db/clock.h"
#include "core/db/tables/parties.h"
#include "core/print/pdf_fonts.h"
#include "core/print/print_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace vantrel {

// One printed entry, worded by the caller. Amounts in hundredths; `balance` is the running balance
// after the entry, as the caller computed it.
struct StatementPrintEntry {
    QDateTime date;
    QString description;
    int64_t debit = 0;
    int64_t credit = 0;
    int64_t balance = 0;
};

// The PDF bytes: A4 pages with "n / N" at the foot of each; title = "Statement of account" (in the
// language), a space and the party's name. The closing balance is the last entry's, 0 without
// entries. `clock` gives the time of printing.
QByteArray buildStatement(const SettingsMap& settings, const PdfFonts& fonts, const L& l10n, const QString& languageCode,
                          const db::Party& party, const std::vector<StatementPrintEntry>& entries, const Clock& clock);

}  // namespace vantrel
