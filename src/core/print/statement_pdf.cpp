/*
 * Lays out a statement of account as a list of blocks, from company and party through the table of
 * entries to the closing balance, and has renderPdf split it over A4 pages. Entries are printed in
 * the order given and their balances are taken as they are: nothing is sorted or added up here.
 * The time of printing comes from the clock argument, so a fixed clock gives a fixed date line.
 */
#include "core/print/statement_pdf.h"

#include "core/money/money_text.h"
#include "core/print/a4_blocks.h"
#include "core/print/pdf_table.h"
#include "l10n/print_texts.h"

namespace vantrel {

using namespace pdf;

QByteArray buildStatement(const SettingsMap& settings, const PdfFonts& fonts, const L& l10n, const QString& languageCode,
                          const db::Party& party, const std::vector<StatementPrintEntry>& entries, const Clock& clock) {
    const QString& lang = languageCode;
    const TextStyle base = TextStyle::of(fonts.regular, 9.5, colors::ink);
    const A4Styles styles{lang, base, base.withFont(fonts.bold)};
    const TextStyle& bold = styles.bold;
    const QColor accent = accentColor(settings);
    const QString title = l10n(texts::statementTitle);
    // _num aligns right unless told, so the telephone and the printing time need this to line up
    // with the party's name, which _t aligns by language.
    const Qt::Alignment side = lang == QLatin1String("ar") ? Qt::AlignRight : Qt::AlignLeft;

    std::vector<ColumnItem> items;
    auto add = [&](BlockPtr block) { items.push_back({std::move(block)}); };
    add(row({RowItem::flex(_t(lang, settings.value(QStringLiteral("company_name")), bold.sized(16))),
             RowItem::natural(_t(lang, title, bold.sized(18).colored(accent)))},
            VAlign::Center));
    add(spacer(6));
    add(_t(lang, party.name, bold.sized(12)));
    if (party.phone && !party.phone->isEmpty()) add(_num(*party.phone, base, side));
    add(_num(_date(clock()), base.colored(colors::muted), side));
    add(spacer(14));

    auto c = [&](const QString& t, bool head, bool number) { return cell(styles, t, head, number, 6, 4); };
    // A zero debit or credit leaves its cell blank, so an entry of debit 5000 and credit 0 shows
    // one amount. The balance column calls formatMoney directly and does print a zero.
    auto amount = [&](int64_t value) { return c(value == 0 ? QString() : formatMoney(value), false, true); };
    std::vector<BlockPtr> head{c(l10n(texts::statementDate), true, false), c(l10n(texts::printDescription), true, false),
                               c(l10n(texts::statementDebit), true, true), c(l10n(texts::statementCredit), true, true),
                               c(l10n(texts::statementBalance), true, true)};
    std::vector<std::vector<BlockPtr>> rows;
    rows.reserve(entries.size());
    for (const StatementPrintEntry& e : entries)
        rows.push_back({c(dateOnly(e.date), false, true), c(e.description, false, false), amount(e.debit),
                        amount(e.credit), c(formatMoney(e.balance), false, true)});
    // Rules between rows only: a header without entries is the last row and has none under it.
    const bool ruleUnderHeader = !rows.empty();
    // The weights match the five cells of the header and of each row, in the same order. `rows` is
    // moved from in this call and the order in which arguments are evaluated is not fixed, so
    // whether it is empty had to be read beforehand.
    add(table({.weights = {2.2, 2.6, 2, 2, 2.2},
               .headerFill = accent,
               .ruleWidth = 0.5,
               .ruleColor = colors::tableRule,
               .ruleUnderHeader = ruleUnderHeader,
               .ruleUnderLastRow = false},
              std::move(head), std::move(rows)));
    add(spacer(12));

    // back() needs at least one entry, hence the test. The last entry given decides: balances of
    // 12000 and then 7000 close at 7000 hundredths, so the caller must pass the latest entry last.
    const int64_t closing = entries.empty() ? 0 : entries.back().balance;
    const TextStyle white = bold.colored(Qt::white);
    const BlockPtr balance = inkBox(row({RowItem::natural(_t(lang, l10n(texts::statementBalance) + QStringLiteral("  "), white)),
                                         RowItem::natural(_num(formatMoney(closing), white.sized(12)))},
                                        VAlign::Center));
    // Pushed directly because `add` sets no alignment; the box takes the side opposite to the
    // party's name.
    items.push_back({balance, lang == QLatin1String("ar") ? HAlign::Left : HAlign::Right});

    return renderPdf({.format = a4PageFormat(),
                      .rightToLeft = _dir(lang) == Qt::RightToLeft,
                      .title = title + QLatin1Char(' ') + party.name,
                      .content = std::move(items),
                      .footer = pageNumberFooter(base, 0)});
}

}  // namespace vantrel
