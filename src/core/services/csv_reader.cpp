#include "core/services/csv_reader.h"

#include "core/services/product_import.h"
#include "core/services/product_import_rows.h"

#include <QStringDecoder>

#include <array>

namespace vantrel {
namespace {

constexpr std::array<char16_t, 4> kCandidates = {u',', u';', u'\t', u'|'};
constexpr int kScoredLines = 10;

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

QChar detectSeparator(QStringView text) {
    std::array<bool, kCandidates.size()> occurs{};
    for (size_t k = 0; k < kCandidates.size(); ++k) occurs[k] = text.contains(QChar(kCandidates[k]));

    std::array<qint64, kCandidates.size()> score{};
    std::array<qint64, kCandidates.size()> previous{};  // count on the last line that held it; 0: none yet
    qsizetype pos = 0;
    // Lines are cut at every CR or LF, quotes or not; empty lines score nothing but are counted.
    for (int line = 0; line < kScoredLines && pos <= text.size(); ++line) {
        qsizetype end = pos;
        while (end < text.size() && !isLineBreak(text[end])) ++end;
        const QStringView l = text.mid(pos, end - pos);
        for (size_t k = 0; k < kCandidates.size(); ++k) {
            const qint64 n = l.count(QChar(kCandidates[k]));
            if (n == 0) continue;
            score[k] += n;
            if (n == previous[k]) score[k] += 2;
            previous[k] = n;
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    size_t best = 0;
    bool any = false;
    for (size_t k = 0; k < kCandidates.size(); ++k) {
        if (!occurs[k]) continue;
        if (!any || score[k] > score[best]) best = k;
        any = true;
    }
    return any ? QChar(kCandidates[best]) : QChar(u',');
}

}  // namespace

QString decodeCsvText(const QByteArray& bytes) {
    // A spreadsheet's "Unicode text" is UTF-16 behind its byte-order mark; anything else is read as
    // UTF-8. Malformed sequences become U+FFFD, never a failure.
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    else
        text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

CsvLayout csvLayout(const QString& text) {
    static const QString kSep = QStringLiteral("sep=");
    if (text.startsWith(kSep)) {
        qsizetype lineEnd = kSep.size();
        while (lineEnd < text.size() && !isLineBreak(text[lineEnd])) ++lineEnd;
        if (lineEnd < text.size()) {
            const QString sep = text.mid(kSep.size(), lineEnd - kSep.size()).trimmed();
            if (!sep.isEmpty()) {
                qsizetype start = lineEnd + 1;
                if (text[lineEnd] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
                return {sep, start};
            }
        }
    }
    return {QString(detectSeparator(text)), 0};
}

void readCsvRows(QStringView text, const QString& separator, importing::SheetRows& out) {
    const qsizetype n = text.size();
    const auto separatorAt = [&](qsizetype i) { return text.mid(i).startsWith(separator); };
    qsizetype i = 0;
    if (n == 0) return;
    QString value;
    for (;;) {
        // One field starting at i.
        value.clear();
        if (text[i] == u'"') {
            // Quoted: ends at a quote followed by the separator, a line break or the end of the text.
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) break;  // never closed: the rest of the text is the value
                if (text[j] == u'"') {
                    if (j + 1 < n && text[j + 1] == u'"') {
                        value += u'"';
                        j += 2;
                        continue;
                    }
                    if (j + 1 == n || isLineBreak(text[j + 1]) || separatorAt(j + 1)) {
                        ++j;
                        break;
                    }
                }
                value += text[j++];
            }
            i = j;
        } else {
            qsizetype j = i;
            while (j < n && !isLineBreak(text[j]) && !separatorAt(j)) ++j;
            value = text.mid(i, j - i).toString();
            i = j;
        }
        out.addCell(value);

        if (i >= n) {
            out.endRow();
            return;
        }
        if (isLineBreak(text[i])) {
            if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            ++i;
            out.endRow();
            if (i >= n) return;  // a final line break starts no row
            continue;
        }
        i += separator.size();  // at a separator: the next field follows, even at the very end
        if (i >= n) {
            out.addCell(QString());
            out.endRow();
            return;
        }
    }
}

std::vector<QStringList> readCsv(const QByteArray& bytes, qint64 maxCells) {
    return readCsvCells(bytes, maxCells).rows;
}

importing::SheetCells readCsvCells(const QByteArray& bytes, qint64 maxCells) {
    const QString text = decodeCsvText(bytes);
    // No product list holds a NUL: such a file is UTF-16 without its mark or no text at all, and
    // its cells would be garbage.
    if (text.contains(QChar(0))) throw ImportException(QStringLiteral("nul_characters"));
    const CsvLayout layout = csvLayout(text);
    importing::SheetRows rows(maxCells);
    readCsvRows(QStringView(text).mid(layout.dataStart), layout.separator, rows);
    return rows.take();
}

}  // namespace vantrel
