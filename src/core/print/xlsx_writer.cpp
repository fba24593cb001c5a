/*
 * Settles the sheet names first, then writes the package parts and one worksheet per sheet into a
 * ZIP archive held in memory, whose bytes are the result.
 */
#include "core/print/xlsx_writer.h"

#include "core/print/xlsx_parts.h"
#include "core/print/xlsx_text.h"
#include "core/print/zip_writer.h"

namespace vantrel::print {

QByteArray buildXlsx(const std::vector<XlsxSheet>& sheets) {
    // A workbook without a sheet is refused by spreadsheet programs, so an empty list gives one.
    static const std::vector<XlsxSheet> kOneEmptySheet{XlsxSheet{}};
    const std::vector<XlsxSheet>& list = sheets.empty() ? kOneEmptySheet : sheets;

    std::vector<QString> requested;
    requested.reserve(list.size());
    for (const XlsxSheet& s : list) requested.push_back(s.name);
    const std::vector<QString> names = xlsx::sheetNames(requested);
    // sheetNames returns one name per request, so this also counts the entries of `list` and
    // bounds the index below.
    const int count = static_cast<int>(names.size());

    ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), xlsx::contentTypesXml(count));
    zip.add(QStringLiteral("_rels/.rels"), xlsx::packageRelsXml());
    zip.add(QStringLiteral("xl/workbook.xml"), xlsx::workbookXml(names));
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), xlsx::workbookRelsXml(count));
    // Parts are numbered from 1, as in contentTypesXml and workbookRelsXml; the three must agree,
    // or the workbook points at a worksheet that is not there.
    for (int i = 0; i < count; ++i)
        zip.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), xlsx::worksheetXml(list[i].rows));
    return zip.finish();
}

}  // namespace vantrel::print
