#include "core/print/file_names.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace vantrel {

namespace {

constexpr qsizetype kMaxBase = 120;  // well below the 255 bytes of most file systems, in UTF-8 too
constexpr qsizetype kMaxSuffix = 16;

// Characters no file system of ours takes, or that make a name mean something else.
bool refused(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029 || c.isSurrogate())
        return true;
    static const QString special = QStringLiteral("/\\:*?\"<>|");
    return special.contains(c);
}

// Invisible marks that set the direction of text; in a file name they only hide what it says.
bool directionMark(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
           u == 0xFEFF;
}

constexpr QChar kRun = QLatin1Char('/');  // stands for a run of refused characters until the ends are trimmed

bool trimmed(QChar c) { return c == QLatin1Char('.') || c == kRun || c.isSpace(); }

QString trimEnds(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && trimmed(s[from])) ++from;
    while (to > from && trimmed(s[to - 1])) --to;
    return s.mid(from, to - from);
}

QString cleaned(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A well-formed pair is one character (a letter beyond the first plane): kept whole.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            out += c;
            out += name[++i];
        } else if (directionMark(c)) {
            continue;
        } else if (refused(c)) {
            if (!out.endsWith(kRun)) out += kRun;
        } else {
            out += c;
        }
    }
    // Nothing refused at either end; a run inside becomes one "-".
    return trimEnds(out).replace(kRun, QLatin1Char('-'));
}

QString cut(const QString& s, qsizetype max) {
    if (s.size() <= max) return s;
    qsizetype at = max;
    if (s[at - 1].isHighSurrogate()) --at;  // never half a character
    return trimEnds(s.left(at));
}

bool reservedOnWindows(const QString& stem) {
    static const QStringList names = [] {
        QStringList n{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) n << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        return n;
    }();
    return names.contains(stem.trimmed(), Qt::CaseInsensitive);
}

}  // namespace

QString safeFileName(const QString& name, const QString& extension) {
    QString base = cleaned(name);
    QString suffix = cleaned(extension);
    if (extension.isEmpty()) {
        // The name's own extension is kept through the cut.
        const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && base.size() - dot - 1 <= kMaxSuffix) {
            suffix = base.mid(dot + 1);
            base = trimEnds(base.left(dot));
        }
    }
    suffix = cut(suffix, kMaxSuffix);
    base = cut(base, kMaxBase);
    if (base.isEmpty()) base = QStringLiteral("document");
    // Windows refuses "CON", and "CON.pdf" as well: the part before the first dot counts.
    const qsizetype stemEnd = base.indexOf(QLatin1Char('.'));
    if (reservedOnWindows(stemEnd < 0 ? base : base.left(stemEnd))) base.insert(stemEnd < 0 ? base.size() : stemEnd, QLatin1Char('_'));
    return suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix;
}

QString suggestedFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

QString suggestedFilePath(const QString& fileName) { return QDir(suggestedFolder()).filePath(safeFileName(fileName)); }

}  // namespace vantrel
