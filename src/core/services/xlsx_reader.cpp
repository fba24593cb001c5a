#include "core/services/xlsx_reader.h"

#include "core/print/zip_reader.h"
#include "core/services/product_import.h"
#include "core/services/product_import_rows.h"
#include "core/services/service_errors.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>

namespace vantrel {
namespace {

const QString kDefaultSheet = QStringLiteral("xl/worksheets/sheet1.xml");
constexpr int kLastColumn = 16384;  // XFD

[[noreturn]] void malformed(const QString& what) {
    throw RefusedException(Refusal::SheetMalformed, refusalText(Refusal::SheetMalformed) + QStringLiteral(": ") + what);
}

void checkXml(const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError()) malformed(part + QStringLiteral(": ") + xml.errorString());
}

// A part's bytes, none when the archive has no such entry; a part that cannot be inflated, or
// inflates past the cap, makes the file no readable workbook.
std::optional<QByteArray> readPart(const print::ZipReader& zip, const QString& name) {
    try {
        return zip.read(name, kMaxWorkbookPartBytes);
    } catch (const print::ZipReadError&) {
        throw ImportException(QStringLiteral("not_xlsx"));
    }
}

// Each "si" in order: the texts of all its "t" elements, joined.
QStringList sharedStrings(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    QStringList table;
    QString current;
    int depth = 0;
    int entryDepth = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (entryDepth < 0 && xml.name() == u"si") {
                entryDepth = depth;
                current.clear();
            } else if (entryDepth >= 0 && xml.name() == u"t") {
                current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;  // its end element was read with the text
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == entryDepth) {
                table.append(current);
                entryDepth = -1;
            }
            --depth;
        }
    }
    checkXml(xml, QStringLiteral("xl/sharedStrings.xml"));
    return table;
}

// The first "sheet" element's attribute whose local name is "id".
std::optional<QString> firstSheetRelation(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id") return a.value().toString();
            return std::nullopt;
        }
    }
    checkXml(xml, QStringLiteral("xl/workbook.xml"));
    return std::nullopt;
}

// The "Target" of the first "Relationship" whose "Id" is `id`.
std::optional<QString> relationTarget(const QByteArray& bytes, const QString& id) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QLatin1String("Id")) != id) continue;
        const QString target = attributes.value(QLatin1String("Target")).toString();
        if (target.isEmpty()) return std::nullopt;
        return target;
    }
    checkXml(xml, QStringLiteral("xl/_rels/workbook.xml.rels"));
    return std::nullopt;
}

QString worksheetPath(const print::ZipReader& zip) {
    const auto workbook = readPart(zip, QStringLiteral("xl/workbook.xml"));
    const auto rels = readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels) return kDefaultSheet;
    const auto id = firstSheetRelation(*workbook);
    if (!id) return kDefaultSheet;
    const auto target = relationTarget(*rels, *id);
    if (!target) return kDefaultSheet;
    if (target->startsWith(u'/')) return target->mid(1);
    return QStringLiteral("xl/") + *target;
}

struct CellXml {
    QString reference;  // "r", empty without
    bool hasReference = false;
    QString type;       // "t"
    QString value;      // text of the first "v"
    QString inlineText; // every "t" inside the cell, joined
    bool formula = false;  // an "f" element
};

// Reads the cell whose start element was just read, up to and with its end element.
CellXml readCell(QXmlStreamReader& xml) {
    CellXml cell;
    const QXmlStreamAttributes attributes = xml.attributes();
    cell.hasReference = attributes.hasAttribute(QLatin1String("r"));
    cell.reference = attributes.value(QLatin1String("r")).toString();
    cell.type = attributes.value(QLatin1String("t")).toString();
    bool haveValue = false;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!haveValue && xml.name() == u"v") {
                cell.value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                haveValue = true;
                continue;
            }
            if (xml.name() == u"f") cell.formula = true;
            if (xml.name() == u"t") {
                cell.inlineText += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0) break;
            --depth;
        }
    }
    return cell;
}

// A cell's text handed to `rows`: a numeric cell with its value, any other as text.
void addCellTo(importing::SheetRows& rows, const CellXml& cell, const QStringList& shared) {
    // A formula written by a script keeps no result until a spreadsheet program computes it: no
    // value, or an empty one that is no text result ("str").
    if (cell.formula && cell.value.trimmed().isEmpty() && cell.type != u"str" && cell.type != u"inlineStr") {
        rows.addUnsavedFormula();
        return;
    }
    // Without a type, or typed "n", the value is a number; a boolean or an error is no amount.
    if (cell.type.isEmpty() || cell.type == u"n") {
        if (const auto value = xlsxNumber(cell.value)) {
            rows.addNumber(*xlsxNumberText(cell.value), *value);
            return;
        }
    }
    if (cell.type == u"s") {
        bool ok = false;
        qint64 index = cell.value.trimmed().toLongLong(&ok);
        if (!ok) index = 0;
        // An index outside the table is a damaged file, never a read past the table's end.
        if (index < 0 || index >= shared.size()) malformed(QStringLiteral("shared string index outside the table"));
        rows.addCell(shared[static_cast<qsizetype>(index)]);
        return;
    }
    if (cell.type == u"inlineStr") {
        rows.addCell(cell.inlineText);
        return;
    }
    if (auto number = xlsxNumberText(cell.value)) {
        rows.addCell(*number);
        return;
    }
    rows.addCell(cell.value);
}

void readWorksheet(const QByteArray& bytes, const QString& path, const QStringList& shared,
                   importing::SheetRows& rows) {
    QXmlStreamReader xml(bytes);
    int depth = 0;
    int rowDepth = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (rowDepth < 0 && xml.name() == u"row") {
                rowDepth = depth;
                bool numbered = false;
                const qint64 number = xml.attributes().value(QLatin1String("r")).toLongLong(&numbered);
                if (numbered && number > 0) rows.setRowNumber(number);
            } else if (rowDepth >= 0 && depth == rowDepth + 1 && xml.name() == u"c") {
                const CellXml cell = readCell(xml);
                --depth;  // its end element was read with the cell
                if (xml.hasError()) break;
                // Without a reference, or with one at or before the row's end, the cell is appended.
                const int column = cell.hasReference ? xlsxColumn(cell.reference) : -1;
                const qint64 end = rows.rowLength();
                if (column > end) rows.addEmptyCells(column - end);
                addCellTo(rows, cell, shared);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == rowDepth) {
                rows.endRow();
                rowDepth = -1;
            }
            --depth;
        }
    }
    checkXml(xml, path);
}

}  // namespace

int xlsxColumn(const QString& reference) {
    int column = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z') break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        // Checked at each letter, so ten letters cannot overflow before the check.
        if (column > kLastColumn) malformed(QStringLiteral("column beyond XFD in ") + reference.left(20));
    }
    return column - 1;
}

std::optional<double> xlsxNumber(const QString& value) {
    QByteArray text = value.trimmed().toLatin1();
    // from_chars takes no plus sign; one may stand before the digits.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove(0, 1);
    double v = 0;
    const char* end = text.constData() + text.size();
    const auto [ptr, ec] = std::from_chars(text.constData(), end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<QString> xlsxNumberText(const QString& value) {
    const std::optional<double> number = xlsxNumber(value);
    if (!number) return std::nullopt;
    const double v = *number;
    if (std::trunc(v) == v) {
        if (std::fabs(v) < 9.2e18) return QString::number(static_cast<qint64>(v));
        return QString::number(v, 'f', 0);
    }
    // Rounded in decimal, as the value is shown, then written as short as it reads back.
    const double rounded = QString::number(v, 'f', 6).toDouble();
    if (rounded == 0) return QStringLiteral("0");
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

importing::SheetCells readXlsx(const QByteArray& bytes, qint64 maxCells) {
    std::optional<print::ZipReader> zip;
    try {
        zip.emplace(bytes);
    } catch (const print::ZipReadError&) {
        throw ImportException(QStringLiteral("not_xlsx"));
    }
    QStringList shared;
    if (const auto part = readPart(*zip, QStringLiteral("xl/sharedStrings.xml"))) shared = sharedStrings(*part);
    const QString path = worksheetPath(*zip);
    const auto sheet = readPart(*zip, path);
    if (!sheet) throw ImportException(QStringLiteral("not_xlsx"));
    importing::SheetRows rows(maxCells);
    readWorksheet(*sheet, path, shared, rows);
    return rows.take();
}

}  // namespace vantrel
