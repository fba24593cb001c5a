/*
 * Turns a party's account entries into worded rows and runs the chain that prints them: read the
 * party, read its entries, build the PDF, hand it to the printer. Each step starts once the one
 * before has given its value, and a step that throws skips the rest, so its error ends up in the
 * returned future. The steps share the party's row through one shared pointer, which the first
 * step fills.
 */
#include "modules/parties/party_statement.h"

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/payment_method_name.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/db/db_errors.h"
#include "core/print/pdf_fonts.h"
#include "core/print/printer_dispatch.h"
#include "l10n/parties_texts.h"
#include "l10n/print_texts.h"

#include <QWidget>

namespace vantrel {

std::vector<StatementPrintEntry> statementRows(const L& l, const std::vector<StatementEntry>& entries) {
    std::vector<StatementPrintEntry> rows;
    rows.reserve(entries.size());
    const QString payment = l(texts::partyPayment) + QStringLiteral(" · ");
    for (const StatementEntry& e : entries) {
        QString description;
        // The shape of the label picks the wording, in this order: the opening label, then a label
        // with a hyphen taken as a document number, then a payment method key. A label like "A-12"
        // prints unchanged, while "cash" becomes the payment prefix and the method's name. A
        // method key must therefore hold no hyphen.
        if (e.label == statementOpeningLabel)
            description = l(texts::partyPreviousDebt);
        else if (e.label.contains(QLatin1Char('-')))
            description = e.label;
        else
            description = payment + methodName(l, e.label);
        rows.push_back({e.date, description, e.debit, e.credit, e.balance});
    }
    return rows;
}

QFuture<void> printStatement(QWidget* view, AppScope* scope, const QString& partyId) {
    StatementService statements(scope->db());
    auto party = std::make_shared<db::Party>();
    return continueOn(view, statements.party(partyId))
        .then([statements, party](std::optional<db::Party> row) mutable {
            // Thrown before the shared row is written, so later steps run only with a party that
            // was found.
            if (!row) throw StateException(QStringLiteral("party not found"));
            *party = *row;
            return statements.statement(*row);
        })
        .then([scope, party](std::vector<StatementEntry> entries) {
            // Read on the UI thread: the fonts (registered with the font database once), the
            // settings, the language and the time of printing; the PDF itself is built off it.
            const PdfFonts fonts = pdfFonts();
            const std::optional<SettingsMap> loaded = scope->printContext().settings();
            const SettingsMap settings = loaded.value_or(SettingsMap());
            const L l = currentL();
            const QDateTime printedAt = scope->platform().now();
            return offThread([settings, fonts, l, party, entries = std::move(entries), printedAt] {
                // The clock gives the one captured instant however often it is asked, so the time
                // is not read again on the worker.
                const Clock clock = [printedAt] { return printedAt; };
                return buildStatement(settings, fonts, l, l.code(), *party, statementRows(l, entries), clock);
            });
        })
        .then([scope, party](const QByteArray& pdf) {
            const QString job = currentL()(texts::partyStatement) + QLatin1Char(' ') + party->name;
            return sendToPrinter(scope->printContext(), job, pdf, false);
        })
        .future();
}

}  // namespace vantrel
