/*
 * Runs pdfinfo, pdftotext, pdffonts, pdfimages, pdftoppm and zbarimg as child processes and turns
 * what they print into values a test can compare. The poppler tools go through runTool, which
 * makes an exception of a failed start or a bad exit; scanCodes starts zbarimg itself, because one
 * of its non-zero exit codes is an answer. Text and words from pdftotext pass through
 * normalizedText, so expected strings must be written in that form. A test first puts its PDF into
 * a PdfFolder and hands the returned path to the readers; the folder is deleted with that object,
 * so the paths must not outlive it.
 */
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>

#include <stdexcept>

#include "support/test_support.h"

namespace vantrel::test {

PdfFolder::PdfFolder() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
}

QString PdfFolder::path(const QString& name) const { return dir_.filePath(name + QStringLiteral(".pdf")); }

QString PdfFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    // write() returns the number of bytes taken, or -1, so the comparison catches a partial write
    // as well as an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    return file.fileName();
}

QByteArray runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(::vantrel::test::kToolMs))
        throw std::runtime_error(program.toStdString() + " cannot be started (is it installed?)");
    process.waitForFinished(::vantrel::test::kToolMs);
    // The exit code means something only after a normal exit, so a crash has to be tested for
    // separately.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

PdfInfo pdfInfo(const QString& file) {
    PdfInfo info;
    const QString out = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {file}));
    // Not anchored at the end: "Page size:      595 x 842 pts (A4)" gives 595 and 842, and the
    // paper name is ignored.
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        // Splits at the first colon only, so "Title: A: b" gives the key "Title" and the value "A:
        // b". Without a colon the index is -1 and the whole line becomes the key.
        const int colon = int(line.indexOf(QLatin1Char(':')));
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        // A key that pdfinfo does not print leaves its field at the default, so a PDF without a
        // title reads as an empty string.
        if (key == QLatin1String("Title")) info.title = value;
        if (key == QLatin1String("Author")) info.author = value;
        if (key == QLatin1String("Creator")) info.creator = value;
        if (key == QLatin1String("Pages")) info.pages = value.toInt();
        const auto m = size.match(line);
        if (m.hasMatch()) {
            info.pageWidth = m.captured(1).toDouble();
            info.pageHeight = m.captured(2).toDouble();
        }
    }
    return info;
}

QString normalizedText(const QString& text) {
    // NFKC turns ligatures and Arabic presentation forms into plain letters: U+FB02 becomes "fl".
    // Trimming comes last, so that blanks uncovered at the ends by the earlier steps go too.
    QString t = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression embeddings(QStringLiteral("[\\x{202A}-\\x{202E}]"));
    t.remove(embeddings);
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    t.replace(blanks, QStringLiteral(" "));
    return t.trimmed();
}

std::vector<QStringList> pdfPageLines(const QString& file) {
    const QString out = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"),
                                                                                  QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                                                  file, QStringLiteral("-")}));
    std::vector<QStringList> pages;
    // pdftotext ends every page with a form feed.
    for (const QString& page : out.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& raw : page.split(QLatin1Char('\n'))) {
            const QString line = normalizedText(raw);
            if (!line.isEmpty()) lines << line;
        }
        pages.push_back(lines);
    }
    // The form feed after the last page leaves one empty piece: "a\fb\f" splits into three. Only
    // that piece is dropped, so a blank last page still counts, and empty output still gives one
    // page without lines.
    if (pages.size() > 1 && pages.back().isEmpty()) pages.pop_back();
    return pages;
}

QStringList pdfLines(const QString& file) {
    QStringList lines;
    for (const QStringList& page : pdfPageLines(file)) lines << page;
    return lines;
}

std::vector<Word> pdfWords(const QString& file) {
    const QString out = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"),
                                                                                  QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                                                  file, QStringLiteral("-")}));
    // The text group can stop at "<" because a "<" inside a word is written as an entity. One
    // match is taken per line, so each word element has to stand on its own line.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = 0;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        // The page element comes before its words, so counting it first gives the words of the
        // first page the number 1.
        if (line.contains(QLatin1String("<page "))) ++page;
        const auto m = word.match(line);
        if (!m.hasMatch()) continue;
        QString t = m.captured(5);
        t.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        // "&amp;" is decoded last. A printed "&lt;" arrives as "&amp;lt;" and must end as "&lt;";
        // decoding the ampersand first would turn it into "<".
        t.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        const qreal x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        words.push_back({normalizedText(t), QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         page});
    }
    return words;
}

Word findWord(const std::vector<Word>& words, const QString& text) {
    for (const Word& w : words)
        if (w.text == text) return w;
    throw std::runtime_error("no word \"" + text.toStdString() + "\" in the PDF");
}

std::vector<PdfFont> fontsInPdf(const QString& file) {
    const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {file})).split(QLatin1Char('\n'));
    std::vector<PdfFont> fonts;
    // Two header lines; then "name type encoding emb sub uni object ID" with blank-separated columns.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // A type may contain a blank, which shifts the columns after it. "ABCDEF+Sans CID TrueType
        // Identity-H yes yes no 12 0" has 9 columns, and 9 - 5 = 4 is still the emb column.
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 7) continue;
        QString name = cols.first();
        // The size test makes sure that something is left of the name once the six letters and the
        // "+" are cut off.
        if (name.size() > 7 && name[6] == QLatin1Char('+')) name = name.mid(7);
        // From the right: object ID (2 columns), uni, sub, emb.
        fonts.push_back({name, cols[cols.size() - 5] == QLatin1String("yes")});
    }
    return fonts;
}

std::vector<QSize> pdfImages(const QString& file) {
    const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}))
                                  .split(QLatin1Char('\n'));
    std::vector<QSize> images;
    // Starts after the column heads and the rule under them. The empty piece behind the final line
    // break has no columns and is skipped by the size test, which also guards the indexes used
    // below.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 5) continue;
        // page num type width height …; soft masks are listed too but are no pictures of their own.
        if (cols[2] == QLatin1String("smask")) continue;
        images.emplace_back(cols[3].toInt(), cols[4].toInt());
    }
    return images;
}

QStringList scanCodes(const QString& file, int page, bool withSymbology) {
    // The page number is part of the name because -singlefile adds only ".png"; without it, scans
    // of two pages of one PDF would overwrite each other.
    const QString prefix = file + QStringLiteral(".scan%1").arg(page);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), file, prefix});
    QStringList args{QStringLiteral("-q"), prefix + QStringLiteral(".png")};
    // Without --raw, zbarimg writes the symbology and a colon in front of each code.
    if (!withSymbology) args.prepend(QStringLiteral("--raw"));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), args);
    if (!zbar.waitForStarted(::vantrel::test::kToolMs)) throw std::runtime_error("zbarimg cannot be started (is it installed?)");
    zbar.waitForFinished(::vantrel::test::kToolMs);
    // zbarimg exits 4 when it finds no code: that is an answer (no codes), not a failure.
    if (zbar.exitStatus() != QProcess::NormalExit || (zbar.exitCode() != 0 && zbar.exitCode() != 4))
        throw std::runtime_error("zbarimg failed: " + zbar.readAllStandardError().toStdString());
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool inOrder(const QStringList& lines, const QStringList& expected, QString* missing) {
    qsizetype at = 0;
    for (const QString& want : expected) {
        qsizetype found = -1;
        for (qsizetype i = at; i < lines.size() && found < 0; ++i)
            if (lines[i].contains(want)) found = i;
        if (found < 0) {
            if (missing) *missing = want;
            return false;
        }
        // The search goes on from the matched line itself, not the one after it, so "Ali" and "0
        // DA" may both be found in "Ali 0 DA". Taking the earliest match each time leaves the most
        // lines for the texts that follow, so no backtracking is needed.
        at = found;
    }
    return true;
}

}  // namespace vantrel::test
