/*
 * Stacks a slip from top to bottom in one list of blocks and has renderPdf draw it on the roll
 * format. The order of the add calls is the printed order. The header comes from the settings and
 * the rest from the SlipContent, with empty parts leaving no block behind.
 */
#include "core/print/slip_pdf.h"

#include "core/print/pdf_page.h"
#include "core/print/print_text.h"
#include "core/print/roll_blocks.h"

namespace vantrel {

using namespace pdf;

QByteArray buildSlip(const SettingsMap& settings, const PdfFonts& fonts, const QString& languageCode,
                     const SlipContent& slip) {
    const QString& lang = languageCode;
    const TextStyle base = TextStyle::of(fonts.regular, slip.large ? 12 : 9);
    const TextStyle bold = base.withFont(fonts.bold);

    std::vector<ColumnItem> items;
    auto add = [&](BlockPtr block) { items.push_back({std::move(block)}); };

    if (auto logo = _receiptLogo(settings)) add(*logo);
    const QString name = settings.value(QStringLiteral("company_name"));
    if (!name.isEmpty()) add(_t(lang, name, bold.sized(13), Qt::AlignHCenter));
    const QString phone = settings.value(QStringLiteral("company_phone"));
    if (!phone.isEmpty()) add(_num(phone, base, Qt::AlignHCenter));
    // Tests the map and not what was printed above: settings without logo, name or telephone still
    // get this separator.
    if (!settings.isEmpty()) add(sep());

    // The reference keeps the base size beside the larger title: 12 pt against 16 pt on a large
    // slip, 9 pt against 12 pt otherwise.
    add(labelValueRow(_t(lang, slip.title, bold.sized(slip.large ? 16 : 12)), _num(slip.reference, bold)));
    add(_num(_date(slip.createdAt), base));
    add(sep());

    for (const auto& [label, value] : slip.rows) {
        add(_t(lang, label, base.colored(colors::secondary)));
        add(_t(lang, value, bold));
        add(spacer(3));
    }
    for (const QString& line : slip.lines) {
        add(_t(lang, line, bold));
        add(spacer(3));
    }
    if (!slip.footer.isEmpty()) {
        add(sep());
        add(_t(lang, slip.footer, base, Qt::AlignHCenter));
    }

    return renderPdf({.format = rollPageFormat(), .rightToLeft = _dir(lang) == Qt::RightToLeft, .title = slip.reference,
                      .content = std::move(items)});
}

}  // namespace vantrel
