#pragma once
// The reports workbook: seven sheets (figures, sales per day, best sellers, sales per user, by
// category, best customers, G50) with amounts and quantities as numbers a spreadsheet can add
// up, built off the interface thread and saved through the save-file dialog.

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QString>

#include <vector>

#include "core/print/xlsx_writer.h"
#include "core/services/period_report.h"
#include "l10n/l10n.h"
#include "modules/reports/report_period.h"

class QPushButton;
class QWidget;

namespace vantrel {

class AppScope;

// Id → name maps of the users (inactive ones too), categories and customers.
struct ReportNames {
    QHash<QString, QString> users;
    QHash<QString, QString> categories;
    QHash<QString, QString> customers;
};

// "vantrel-<period>-yyyy-MM-dd.xlsx".
QString reportFileName(Period period, const QDate& today);

// The sheets of `report` in the language of `l`; the cost rows of the first sheet only when
// `viewCosts`.
std::vector<print::XlsxSheet> reportSheets(const L& l, const PeriodReport& report, bool viewCosts,
                                           const ReportNames& names);

// Asks for the export right, builds the workbook off the interface thread (the button disabled
// meanwhile) and offers to save it; a failed write shows a failure notice.
QFuture<void> exportReport(QWidget* context, AppScope* scope, PeriodReport report, Period period,
                           QPushButton* button);

}  // namespace vantrel
