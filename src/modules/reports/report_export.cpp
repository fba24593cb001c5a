/*
 * Turns a computed period report into an xlsx workbook and offers it for saving. The pure half
 * maps the report to sheets, looking names up by id in the maps it is handed, and touches neither
 * widgets nor database. The other half is a chain of futures: permission, user names, then
 * building the bytes on another thread and handing them to the save dialog. A refusal or a
 * vanished context travels down the chain as an empty value, while exceptions go to the failure
 * handler; both paths end by enabling the button again.
 */
#include "modules/reports/report_export.h"

#include <QPointer>
#include <QPushButton>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/failure_toast.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/auth/permission.h"
#include "core/print/file_dialogs.h"
#include "core/services/report_names.h"
#include "l10n/reports_texts.h"

namespace vantrel {

namespace {

using print::XlsxCell;
using print::XlsxRow;

// The report counts money in whole centimes and the cell takes a fractional number, so 12345
// becomes 123.45.
XlsxCell amount(int64_t centimes) { return XlsxCell(double(centimes) / 100.0); }
// Quantities are held in thousandths, which keeps fractions exact until here: 1500 becomes 1.5.
XlsxCell qty(int64_t thousandths) { return XlsxCell(double(thousandths) / 1000.0); }
XlsxCell text(const QString& t) { return XlsxCell(t); }

}  // namespace

// The key comes from periodKey, not from the translated label, so the name does not change with
// the interface language.
QString reportFileName(Period period, const QDate& today) {
    return QStringLiteral("vantrel-") + periodKey(period) + QLatin1Char('-') + today.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".xlsx");
}

std::vector<print::XlsxSheet> reportSheets(const L& l, const PeriodReport& r, bool viewCosts, const ReportNames& names) {
    using namespace texts;
    const QString dash = QStringLiteral("—");
    const ReportSummary& s = r.summary;
    std::vector<print::XlsxSheet> sheets;

    print::XlsxSheet figures{l(repTitle), {}};
    figures.rows.push_back({text(l(repNetSales)), amount(s.revenue - s.returns)});
    figures.rows.push_back({text(l(repReturns)), amount(s.returns)});
    figures.rows.push_back({text(l(repDiscounts)), amount(r.extra.discounts)});
    figures.rows.push_back({text(l(repVat)), amount(s.vat)});
    // These four rows exist only with the cost right, since margin and profit would let a reader
    // work the cost out. Net profit is the margin less the expenses of the period.
    if (viewCosts) {
        figures.rows.push_back({text(l(repCostOfGoods)), amount(s.cost)});
        figures.rows.push_back({text(l(repGrossMargin)), amount(s.margin())});
        figures.rows.push_back({text(l(repExpenses)), amount(r.expenses)});
        figures.rows.push_back({text(l(repNetProfit)), amount(s.margin() - r.expenses)});
    }
    sheets.push_back(std::move(figures));

    // The first row of this and the following sheets is its heading, given when the sheet is made,
    // so a list without entries still yields a sheet with headings.
    print::XlsxSheet days{l(repSalesPerDay), {{text(l(repDate)), text(l(repTotal))}}};
    for (const DayTotal& d : r.salesByDay) {
        days.rows.push_back({text(d.day.date().toString(QStringLiteral("dd/MM/yyyy"))), amount(d.total)});
    }
    sheets.push_back(std::move(days));

    print::XlsxSheet best{l(repBestSellers), {{text(l(repName)), text(l(repQuantity)), text(l(repTotal))}}};
    for (const ProductStat& p : r.topProducts) best.rows.push_back({text(p.label), qty(p.qty), amount(p.revenue)});
    sheets.push_back(std::move(best));

    print::XlsxSheet users{l(repPerUser), {{text(l(repName)), text(l(repItemsWord)), text(l(repTotal))}}};
    for (const Ranked& u : r.extra.byUser) {
        users.rows.push_back({text(nameOr(names.users, u.key, dash)), XlsxCell(int64_t(u.count)), amount(u.total)});
    }
    sheets.push_back(std::move(users));

    print::XlsxSheet categories{l(repByCategory), {{text(l(repCategory)), text(l(repTotal))}}};
    for (const Ranked& c : r.extra.byCategory) {
        // A key without a name in the map falls back to the "no category" text here, whereas users
        // and customers fall back to a dash.
        categories.rows.push_back({text(nameOr(names.categories, c.key, l(repNoCategory))), amount(c.total)});
    }
    sheets.push_back(std::move(categories));

    print::XlsxSheet customers{l(repBestCustomers), {{text(l(repCustomer)), text(l(repTotal))}}};
    for (const Ranked& c : r.extra.topCustomers) {
        customers.rows.push_back({text(nameOr(names.customers, c.key, dash)), amount(c.total)});
    }
    sheets.push_back(std::move(customers));

    print::XlsxSheet g50{QStringLiteral("G50"), {{text(l(repRate)), text(l(repExclVat)), text(l(repVat))}}};
    for (const VatLine& v : r.extra.vat.lines) g50.rows.push_back({text(reportRateText(v.rate)), amount(v.base), amount(v.vat)});
    // The stamp has no base amount. The empty middle cell keeps its sum in the third column, under
    // the VAT heading.
    if (r.extra.vat.stamp > 0) g50.rows.push_back({text(l(repStamp)), text(QString()), amount(r.extra.vat.stamp)});
    sheets.push_back(std::move(g50));
    return sheets;
}

QFuture<void> exportReport(QWidget* context, AppScope* scope, PeriodReport report, Period period, QPushButton* button) {
    QPointer<QWidget> guard(context);
    QPointer<QPushButton> busy(button);
    auto done = [busy] {
        if (busy) busy->setEnabled(true);
    };
    // Disabled before permission is asked, so a second click cannot start another export while the
    // first is still waiting.
    if (busy) busy->setEnabled(false);
    return continueOn(context, requirePermission(context, scope, Permission::exportData))
        .then([guard, scope](bool allowed) -> QFuture<std::optional<QHash<QString, QString>>> {
            // Refusal is an ordinary outcome: the empty optional makes the next step return false,
            // the button comes back and no failure notice is shown.
            if (!allowed || !guard) return QtFuture::makeReadyFuture(std::optional<QHash<QString, QString>>());
            QFuture<QHash<QString, QString>> users = reportUserNames(scope->db());
            return continueOn(guard.data(), users).then([](const QHash<QString, QString>& u) {
                return std::optional<QHash<QString, QString>>(u);
            });
        })
        .then([guard, scope, report = std::move(report), period](const std::optional<QHash<QString, QString>>& users)
                  -> QFuture<bool> {
            if (!users || !guard) return QtFuture::makeReadyFuture(false);
            ReportNames names;
            names.users = *users;
            for (const auto& c : scope->categories().value()) names.categories.insert(c.id, c.name);
            for (const auto& p : scope->parties(QStringLiteral("customer")).value()) names.customers.insert(p.id, p.name);
            // The rights, language, date and names are all read here, before the work leaves for
            // the other thread. The worker then needs only the values it captured, not the scope.
            const bool costs = scope->can(Permission::viewCosts);
            const L l = currentL();
            const QString name = reportFileName(period, scope->platform().now().toLocalTime().date());
            std::shared_ptr<FileDialogs> dialogs = scope->platform().fileDialogs();
            QFuture<QByteArray> bytes = offThread([l, report, costs, names = std::move(names)] {
                return print::buildXlsx(reportSheets(l, report, costs, names));
            });
            // Continued on the context again because the save dialog belongs to the interface. The
            // captured shared pointer keeps the dialogs object alive until then.
            return continueOn(guard.data(), bytes).then([dialogs, name](const QByteArray& b) {
                return dialogs->saveFile(name, b);
            });
        })
        .then([done](bool) { done(); })
        .onFailed([guard, done] {
            // Enabling comes first and does not depend on the guard, as the button has its own
            // guarded pointer; the notice needs the context to be still there.
            done();
            if (guard) failureToast(guard, std::current_exception());
        });
}

}  // namespace vantrel
