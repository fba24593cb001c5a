#include "core/print/xlsx_parts.h"

#include "core/print/xlsx_text.h"

#include <type_traits>

namespace vantrel::print::xlsx {
namespace {

constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr char kContentTypesNs[] = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr char kRelationshipsNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kOfficeRelsNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kOfficeDocumentType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr char kWorksheetType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// The declaration and the root's start tag up to its default namespace; the caller closes the tag.
QByteArray opening(const char* root, const char* ns) {
    QByteArray out(kDeclaration);
    out.append('<').append(root).append(" xmlns=\"").append(ns).append('"');
    return out;
}

// Appends the cell reference (column letters, then the row number) of one cell.
void appendRef(QByteArray& out, int64_t column, const QByteArray& rowNumber) {
    appendColumnLetters(out, column);
    out.append(rowNumber);
}

// An upper bound, near enough, of the bytes a sheet's rows take.
qsizetype estimatedSize(const std::vector<XlsxRow>& rows) {
    qsizetype size = 0;
    for (const XlsxRow& row : rows) {
        size += 32;  // <row r="…"></row>
        for (const XlsxCell& cell : row) {
            const QString* text = std::get_if<QString>(&cell);
            // A cell's markup and reference, with a number or the text at three bytes a unit
            // (a few escapes may still make the buffer grow once).
            size += 48 + (text ? 3 * text->size() : 24);
        }
    }
    return size;
}

}  // namespace

QByteArray contentTypesXml(int sheetCount) {
    QByteArray out = opening("Types", kContentTypesNs);
    out.append('>');
    out.append(R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)");
    out.append(R"(<Default Extension="xml" ContentType="application/xml"/>)");
    out.append(R"(<Override PartName="/xl/workbook.xml" )"
               R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)");
    for (int i = 1; i <= sheetCount; ++i) {
        out.append(R"(<Override PartName="/xl/worksheets/sheet)").append(QByteArray::number(i));
        out.append(R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)");
    }
    out.append("</Types>");
    return out;
}

QByteArray packageRelsXml() {
    QByteArray out = opening("Relationships", kRelationshipsNs);
    out.append('>');
    out.append(R"(<Relationship Id="rId1" Type=")").append(kOfficeDocumentType);
    out.append(R"(" Target="xl/workbook.xml"/>)");
    out.append("</Relationships>");
    return out;
}

QByteArray workbookXml(const std::vector<QString>& names) {
    QByteArray out = opening("workbook", kMainNs);
    out.append(" xmlns:r=\"").append(kOfficeRelsNs).append("\">");
    out.append("<sheets>");
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray n = QByteArray::number(static_cast<qulonglong>(i + 1));
        out.append(R"(<sheet name=")");
        appendXmlText(out, names[i]);
        out.append(R"(" sheetId=")").append(n).append(R"(" r:id="rId)").append(n).append(R"("/>)");
    }
    out.append("</sheets></workbook>");
    return out;
}

QByteArray workbookRelsXml(int sheetCount) {
    QByteArray out = opening("Relationships", kRelationshipsNs);
    out.append('>');
    for (int i = 1; i <= sheetCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        out.append(R"(<Relationship Id="rId)").append(n).append(R"(" Type=")").append(kWorksheetType);
        out.append(R"(" Target="worksheets/sheet)").append(n).append(R"(.xml"/>)");
    }
    out.append("</Relationships>");
    return out;
}

QByteArray worksheetXml(const std::vector<XlsxRow>& rows) {
    QByteArray out = opening("worksheet", kMainNs);
    // Room for the whole sheet at once: growing a buffer of megabytes step by step costs more in
    // copies and fresh pages than writing it. Pages reserved but never written cost nothing.
    out.reserve(out.size() + 64 + estimatedSize(rows));
    out.append('>');
    out.append("<sheetData>");
    for (size_t r = 0; r < rows.size(); ++r) {
        const QByteArray rowNumber = QByteArray::number(static_cast<qulonglong>(r + 1));
        out.append(R"(<row r=")").append(rowNumber).append(R"(">)");
        int64_t column = 0;
        for (const XlsxCell& cell : rows[r]) {
            ++column;  // an empty cell still takes its column
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::monostate>) {
                        return;
                    } else if constexpr (std::is_same_v<T, QString>) {
                        out.append(R"(<c r=")");
                        appendRef(out, column, rowNumber);
                        out.append(R"(" t="inlineStr"><is><t>)");
                        appendXmlText(out, v);
                        out.append("</t></is></c>");
                    } else {
                        QByteArray number;
                        if constexpr (std::is_same_v<T, double>) {
                            number = realText(v);
                            if (number.isEmpty()) return;  // not finite: nothing a spreadsheet can hold
                        } else {
                            appendInteger(number, v);
                        }
                        out.append(R"(<c r=")");
                        appendRef(out, column, rowNumber);
                        out.append(R"("><v>)").append(number).append("</v></c>");
                    }
                },
                cell);
        }
        out.append("</row>");
    }
    out.append("</sheetData></worksheet>");
    return out;
}

}  // namespace vantrel::print::xlsx
