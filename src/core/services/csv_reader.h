#pragma once
// A small CSV reader for product lists: lenient UTF-8, UTF-16 behind its byte-order mark (either
// byte order), an optional UTF-8 byte-order mark, CR LF, CR or LF
// line ends, a "sep=" first line or a separator detected among ",", ";", TAB and "|", and double
// quotes around fields that hold separators, line breaks or quotes. Values stay text: a barcode
// 00123 stays 00123.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace vantrel {

namespace importing {
class SheetRows;
struct SheetCells;
}

// The file's text: UTF-16 when it starts with a UTF-16 byte-order mark, else UTF-8; malformed
// sequences replaced (never a failure), a leading U+FEFF dropped, every CR LF turned into LF.
QString decodeCsvText(const QByteArray& bytes);

struct CsvLayout {
    QString separator;
    qsizetype dataStart = 0;  // where the rows begin: after a "sep=" line, else 0
};
// The separator of a decoded text: the trimmed rest of a first line "sep=…" when not empty, else
// the candidate with the best score over the first 10 lines (occurrences, plus 2 for each line
// holding it as many times as the last line that held it; ties keep the earlier candidate), else ",".
CsvLayout csvLayout(const QString& text);

// The rows of `text` cut with `separator`, handed to `out` cell by cell.
void readCsvRows(QStringView text, const QString& separator, importing::SheetRows& out);

// decodeCsvText, csvLayout and readCsvRows in one: trimmed cells, blank rows dropped, at most
// maxCells cells (RefusedException SheetTooLarge beyond). A text holding a NUL character is
// refused whole: ImportException "nul_characters".
std::vector<QStringList> readCsv(const QByteArray& bytes, qint64 maxCells);
// The same, with the rows' numbers as the file counts them (records, blank ones too).
importing::SheetCells readCsvCells(const QByteArray& bytes, qint64 maxCells);

}  // namespace vantrel
