/*
 * Turns one saved document into the bytes of an A4 PDF. buildA4 gathers the print data, the styles
 * and the accent colour in an A4Page, and the helpers read that page and return blocks without
 * changing it. The blocks are collected in reading order, from the header down to the company's
 * notes, and renderPdf lays them out at the end. Amounts are printed as the document holds them
 * and are not added up again here, except for the delivery fees, which savedShipping takes from
 * the document and its lines.
 */
#include "core/print/a4_pdf.h"

#include "core/money/amount_in_words.h"
#include "core/money/money_text.h"
#include "core/print/a4_blocks.h"
#include "core/print/logo.h"
#include "core/print/pdf_table.h"
#include "core/services/document_totals.h"
#include "l10n/print_texts.h"

#include <QStringList>

namespace vantrel {

using namespace pdf;

std::optional<QString> ids(const std::optional<QString>& nif, const std::optional<QString>& nis,
                           const std::optional<QString>& rc) {
    QStringList parts;
    // Both tests are needed: a setting that is missing arrives here as a present but empty text,
    // while an absent field of a party arrives as no value.
    if (nif && !nif->isEmpty()) parts << QStringLiteral("NIF: ") + *nif;
    if (nis && !nis->isEmpty()) parts << QStringLiteral("NIS: ") + *nis;
    if (rc && !rc->isEmpty()) parts << QStringLiteral("RC: ") + *rc;
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral("   "));
}

namespace {

// Everything one A4 document draws with.
struct A4Page {
    // Held by reference, so an A4Page must not outlive the PrintData it was made from.
    const PrintData& data;
    A4Styles styles;
    QColor accent;

    const QString& lang() const { return styles.languageCode; }
    const TextStyle& base() const { return styles.base; }
    const TextStyle& bold() const { return styles.bold; }
    TextStyle muted(qreal size) const { return base().sized(size).colored(colors::muted); }
    QString text(const Text& t) const { return data.l10n(t); }
    // A missing key reads as an empty text, the same as a setting left empty; code that must tell
    // the two apart has to look the key up itself.
    QString setting(const char* key) const { return data.companySettings.value(QLatin1String(key)); }
};

// Texts stacked on one side of their column at their own widths.
BlockPtr stack(const std::vector<BlockPtr>& blocks, HAlign side) {
    std::vector<ColumnItem> items;
    for (const BlockPtr& b : blocks) items.push_back({b, side});
    return column(std::move(items));
}

BlockPtr header(const A4Page& p) {
    const PrintData& d = p.data;
    std::vector<BlockPtr> company{_t(p.lang(), p.setting("company_name"), p.bold().sized(18))};
    if (const QString address = p.setting("company_address"); !address.isEmpty())
        company.push_back(_t(p.lang(), address, p.base()));
    if (const QString phone = p.setting("company_phone"); !phone.isEmpty())
        company.push_back(_num(phone, p.base(), Qt::AlignLeft));
    // ids gives no value when there is nothing to show, so a company without identifiers gets no
    // blank line here.
    if (auto line = ids(p.setting("company_nif"), p.setting("company_nis"), p.setting("company_rc")))
        company.push_back(_num(*line, p.muted(9), Qt::AlignLeft));

    std::vector<BlockPtr> title{_t(p.lang(), d.title, p.bold().sized(22).colored(p.accent)),
                                _num(d.document.number, p.bold().sized(11)),
                                _num(_date(d.document.date), p.base().colored(colors::muted))};
    if (d.document.dueDate)
        title.push_back(_t(p.lang(), p.text(texts::printDue) + QLatin1Char(' ') + dateOnly(*d.document.dueDate),
                           p.bold().sized(9)));

    std::vector<RowItem> items;
    // A stored logo that is not a picture counts as no logo rather than stopping the print.
    if (const auto logo = logoFromSettings(d.companySettings)) {
        const QImage picture = decodePicture(*logo);
        if (!picture.isNull()) {
            items.push_back(RowItem::natural(image(picture, 120, 64)));
            // The gap belongs to the logo and is added only with it, so that without a logo the
            // company's texts start at the edge of the row.
            items.push_back(RowItem::fixed(spacer(0), 12));
        }
    }
    // The company column is the flexible one: it takes the width left over by the logo and the
    // title, which keep their natural widths.
    items.push_back(RowItem::flex(stack(company, HAlign::Start)));
    items.push_back(RowItem::natural(stack(title, HAlign::End)));
    return row(std::move(items), VAlign::Top);
}

BlockPtr partyBox(const A4Page& p, const db::Party& party) {
    // Only the supplier kind is tested, so a party of any other kind is labelled as a customer.
    const bool supplier = party.kind == db::partyKinds::supplier;
    std::vector<BlockPtr> texts{_t(p.lang(), p.text(supplier ? texts::printSupplier : texts::printCustomer), p.muted(9)),
                                _t(p.lang(), party.name, p.bold().sized(12))};
    if (party.address && !party.address->isEmpty()) texts.push_back(_t(p.lang(), *party.address, p.base()));
    if (party.phone && !party.phone->isEmpty()) texts.push_back(_num(*party.phone, p.base(), Qt::AlignLeft));
    if (auto line = ids(party.nif, party.nis, party.rc)) texts.push_back(_num(*line, p.muted(9), Qt::AlignLeft));
    return box(stack(texts, HAlign::Start), {.padding = QMarginsF(10, 10, 10, 10),
                                             .borderWidth = 1,
                                             .borderColor = colors::tableRule,
                                             .radius = 6});
}

BlockPtr linesTable(const A4Page& p) {
    auto c = [&](const QString& t, bool head, bool number) { return cell(p.styles, t, head, number, 6, 5); };
    std::vector<BlockPtr> head{c(p.text(texts::printDescription), true, false), c(p.text(texts::printQuantity), true, true),
                               c(p.text(texts::printUnitPrice), true, true), c(p.text(texts::printTotal), true, true)};
    std::vector<std::vector<BlockPtr>> rows;
    rows.reserve(p.data.lines.size());
    for (const db::DocumentLine& line : p.data.lines)
        rows.push_back({c(line.label, false, false), c(formatQty(line.qty), false, true),
                        c(formatMoney(line.unitPrice), false, true), c(formatMoney(line.lineTotal), false, true)});
    // One weight per column, in the order of the cells in the header and in each row, so adding or
    // moving a column means changing all three. The description has 5 of 10.5, nearly half of the
    // width.
    return table({.weights = {5, 1.3, 2, 2.2},
                  .headerFill = p.accent,
                  .ruleWidth = 0.5,
                  .ruleColor = colors::tableRule,
                  .ruleUnderHeader = true,
                  .ruleUnderLastRow = true},
                 std::move(head), std::move(rows));
}

BlockPtr totals(const A4Page& p) {
    const db::Document& doc = p.data.document;
    std::vector<ColumnItem> rows;
    auto add = [&](const Text& label, int64_t amount) {
        rows.push_back({box(labelValueRow(_t(p.lang(), p.text(label), p.base()), _num(formatMoney(amount), p.base())),
                            {.padding = QMarginsF(0, 2, 0, 2)})});
    };
    // The discount is held as a positive amount and shown as a deduction: 500 hundredths are
    // printed from -500. Discount, delivery fees, VAT and stamp duty get a row only when above
    // zero, while the total before VAT and the closing box are always there.
    if (doc.discount > 0) add(texts::printDiscount, -doc.discount);
    if (const int64_t shipping = savedShipping(doc, p.data.lines); shipping > 0)
        add(texts::printDeliveryFees, shipping);
    add(texts::printTotalExclVat, doc.subtotal);
    if (doc.tax > 0) add(texts::printVat, doc.tax);
    if (doc.stamp > 0) add(texts::printStampDuty, doc.stamp);
    rows.push_back({spacer(6)});
    const TextStyle white = p.bold().colored(Qt::white);
    rows.push_back({inkBox(labelValueRow(_t(p.lang(), p.text(texts::printTotal), white.sized(12)),
                                         _num(formatMoney(doc.total), white.sized(13))))});
    // A frame without style keeps the block whole: the totals never break across two pages.
    return box(column(std::move(rows)), {});
}

}  // namespace

QByteArray buildA4(const PrintData& data, const PdfFonts& fonts) {
    // The bold style below is derived from this one by changing the font alone, so a new size or
    // colour set here reaches both.
    const TextStyle base = TextStyle::of(fonts.regular, 10, colors::ink);
    const A4Page p{data, {data.languageCode, base, base.withFont(fonts.bold)}, accentColor(data.companySettings)};
    const QString& lang = p.lang();
    const db::Document& doc = data.document;

    std::vector<ColumnItem> items;
    auto add = [&](BlockPtr block) { items.push_back({std::move(block)}); };
    add(header(p));
    add(spacer(18));
    // Without a party the box is left out but the spacers around it stay, which leaves 18 + 14 =
    // 32 points between the header and the table.
    if (data.party) add(partyBox(p, *data.party));
    add(spacer(14));
    add(linesTable(p));
    add(spacer(12));
    // The totals and the amount in words go to a page together, so that the words never stand
    // alone at the top of a page cut off from the total they spell out.
    add(box(column({{totals(p), lang == QLatin1String("ar") ? HAlign::Left : HAlign::Right, 230},
                    {spacer(14)},
                    {_t(lang, p.text(texts::printAmountInWords) + QStringLiteral(": ") + amountInWords(doc.total, lang),
                        p.bold().sized(9.5))}}),
            {}));
    // This note belongs to the one document, whereas the notes below come from the company's
    // settings and are the same for documents printed with those settings. Each brings its own
    // space above, so an empty one leaves no gap.
    if (doc.note && !doc.note->isEmpty()) {
        add(spacer(12));
        add(_t(lang, p.text(texts::printNote) + QStringLiteral(": ") + *doc.note, base.colored(colors::muted)));
    }
    if (const QString notes = p.setting("invoice_notes"); !notes.isEmpty()) {
        add(spacer(16));
        add(_t(lang, notes, p.muted(8.5)));
    }

    // Looked up directly rather than through setting(), which gives an empty text in both cases:
    // here an absent name falls back to the program's name, while a name stored as empty stays
    // empty.
    const auto name = data.companySettings.constFind(QStringLiteral("company_name"));
    return renderPdf({.format = a4PageFormat(),
                      .rightToLeft = _dir(lang) == Qt::RightToLeft,
                      .title = data.title + QLatin1Char(' ') + doc.number,
                      .author = name != data.companySettings.constEnd() ? *name : QStringLiteral("Vantrel"),
                      .content = std::move(items),
                      .footer = pageNumberFooter(base, 8)});
}

}  // namespace vantrel
