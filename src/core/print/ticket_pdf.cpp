/*
 * Builds a ticket as one column of blocks, from the shop's heading through the lines and totals to
 * the closing words, and hands it to renderPdf in a single call. The blocks gather in one vector,
 * so the order of the add calls is the order on paper. The document's discount, tax and total are
 * printed as stored; the one sum made here is that of the line totals.
 */
#include "core/print/ticket_pdf.h"

#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/print/pdf_codes.h"
#include "core/print/pdf_page.h"
#include "core/print/print_text.h"
#include "core/print/roll_blocks.h"
#include "l10n/print_texts.h"

namespace vantrel {

using namespace pdf;

QByteArray buildTicket(const PrintData& data, const PdfFonts& fonts, const QString& thanks) {
    const QString& lang = data.languageCode;
    const L& l = data.l10n;
    const SettingsMap& settings = data.companySettings;
    const db::Document& doc = data.document;
    const TextStyle base = TextStyle::of(fonts.regular, 9);
    const TextStyle bold = base.withFont(fonts.bold);
    const TextStyle secondary = base.colored(colors::secondary);

    std::vector<ColumnItem> items;
    // Leaves the other ColumnItem fields at their defaults; a block that needs its own placement,
    // like the QR code, is pushed directly.
    auto add = [&](BlockPtr block) { items.push_back({std::move(block)}); };

    if (auto logo = _receiptLogo(settings)) add(*logo);
    add(_t(lang, settings.value(QStringLiteral("company_name")), bold.sized(13), Qt::AlignHCenter));
    const QString address = settings.value(QStringLiteral("company_address"));
    if (!address.isEmpty()) add(_t(lang, address, base, Qt::AlignHCenter));
    const QString phone = settings.value(QStringLiteral("company_phone"));
    if (!phone.isEmpty()) add(_num(phone, base, Qt::AlignHCenter));
    add(sep());

    add(labelValueRow(_t(lang, data.title, bold), _num(doc.number, base)));
    add(_num(_date(doc.date), base));
    if (data.party) add(_t(lang, data.party->name, base));
    add(sep());

    int64_t linesTotal = 0;
    for (const db::DocumentLine& line : data.lines) {
        linesTotal = checkedAdd(linesTotal, line.lineTotal);
        add(_t(lang, line.label, base));
        const QString qtyPrice = formatQty(line.qty) + QStringLiteral(" × ") + formatMoney(line.unitPrice);
        add(labelValueRow(_t(lang, qtyPrice, secondary), _num(formatMoney(line.lineTotal), bold)));
        // The discount is held as a positive amount and gets its minus sign here; zero prints no
        // row.
        if (line.discount > 0)
            add(labelValueRow(_t(lang, l(texts::printDiscount), secondary),
                              _num(QStringLiteral("-") + formatMoney(line.discount), base)));
        add(spacer(3));
    }
    add(sep());

    // Line totals of 700 and 300 with a document discount of 100 give a subtotal row for 1000 and
    // a discount row for 100 with a minus. Without a discount both rows are left out.
    if (doc.discount > 0) {
        add(labelValueRow(_t(lang, l(texts::printSubtotal), base), _num(formatMoney(linesTotal), base)));
        add(labelValueRow(_t(lang, l(texts::printDiscount), base),
                          _num(QStringLiteral("-") + formatMoney(doc.discount), bold)));
    }
    if (doc.tax > 0) add(labelValueRow(_t(lang, l(texts::printVat), base), _num(formatMoney(doc.tax), base)));
    // Taken from the document, not worked out from the rows above.
    add(labelValueRow(_t(lang, l(texts::printTotal), bold.sized(12)), _num(formatMoney(doc.total), bold.sized(13))));
    add(sep());

    const QString footer = settings.value(QStringLiteral("receipt_footer"));
    // The setting wins over `thanks`; when both are empty no closing block is added.
    const QString closing = !footer.isEmpty() ? footer : thanks;
    if (!closing.isEmpty()) add(_t(lang, closing, base, Qt::AlignHCenter));

    // Scanning this code on the till starts the return of the document.
    if (doc.kind == db::documentKinds::receipt || doc.kind == db::documentKinds::invoice) {
        add(spacer(6));
        items.push_back({qr(doc.number.toUtf8(), 56), HAlign::Center});
    }

    // The items are moved out here, so nothing may be added after this point.
    return renderPdf({.format = rollPageFormat(), .rightToLeft = _dir(lang) == Qt::RightToLeft, .title = doc.number,
                      .content = std::move(items)});
}

}  // namespace vantrel
