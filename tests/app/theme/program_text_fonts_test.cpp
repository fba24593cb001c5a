// The program's own characters come from the fonts it ships, whatever fonts the system holds: the
// isolates and marks around amounts and names, the no-break spaces of numbers, the symbols of its
// texts. A character taken from a system font brings that font's height into the line, and a label
// sized on one machine is cut on the next.
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QLocale>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <set>

#include "app/theme/marks_font.h"
#include "app/theme/theme.h"
#include "app/theme/ui_fonts.h"
#include "core/money/money_text.h"
#include "l10n/l10n.h"
#include "support/ui_setup.h"

namespace vantrel {
namespace {

QString sourceDir() { return QDir::cleanPath(test::sourceAssetsDir() + QStringLiteral("/../src")); }

// The characters of the string and character literals of one source file (comments left out):
// what the program can put on screen or paper, beside what users type.
void literalCharacters(const QString& source, std::set<char32_t>& out) {
    const QList<uint> text = source.toUcs4();
    const qsizetype n = text.size();
    const auto at = [&](qsizetype i) -> char32_t { return i < n ? char32_t(text[i]) : 0; };
    const auto add = [&](char32_t c) {
        if (c >= 0x80) out.insert(c);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = at(i);
        if (c == '/' && at(i + 1) == '/') {
            while (i < n && at(i) != '\n') ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            i += 2;
            while (i < n && !(at(i) == '*' && at(i + 1) == '/')) ++i;
            ++i;
        } else if (c == 'R' && at(i + 1) == '"') {
            qsizetype open = i + 2;
            QString delimiter;
            while (open < n && at(open) != '(') delimiter += QChar(at(open++));
            i = open + 1;
            while (i < n) {
                bool closes = at(i) == ')';
                for (qsizetype k = 0; closes && k < delimiter.size(); ++k) closes = at(i + 1 + k) == delimiter[k].unicode();
                if (closes && at(i + 1 + delimiter.size()) == '"') break;
                add(at(i++));
            }
            i += 1 + delimiter.size();
        } else if (c == '"' || (c == '\'' && !(i > 0 && QChar(at(i - 1)).isLetterOrNumber()))) {
            const char32_t quote = c;
            for (++i; i < n && at(i) != quote && at(i) != '\n'; ++i) {
                if (at(i) != '\\') {
                    add(at(i));
                    continue;
                }
                ++i;
                const int digits = at(i) == 'u' ? 4 : at(i) == 'U' ? 8 : 0;
                if (digits == 0) continue;
                bool ok = false;
                QString hex;
                for (int k = 1; k <= digits; ++k) hex += QChar(at(i + k));
                const uint code = hex.toUInt(&ok, 16);
                if (ok) add(char32_t(code));
                i += digits;
            }
        } else if (c == 'Q' && source.mid(i, 8) == QLatin1String("QChar(0x")) {
            qsizetype k = i + 8;
            QString hex;
            while (k < n && QChar(at(k)).isLetterOrNumber()) hex += QChar(at(k++));
            bool ok = false;
            const uint code = hex.toUInt(&ok, 16);
            if (ok) add(char32_t(code));
            i = k;
        }
    }
}

// Every character of the program's literals, and of the amounts, quantities, numbers and dates it
// formats in each language.
std::set<char32_t> programCharacters() {
    std::set<char32_t> out;
    QDirIterator files(sourceDir(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) literalCharacters(QString::fromUtf8(file.readAll()), out);
    }
    QString formatted;
    for (const int64_t amount : {int64_t(813000), int64_t(-475000), int64_t(123456789)})
        formatted += moneyInText(amount) + formatMoney(amount) + formatQty(amount) + isolate(formatMoney(amount));
    for (const Lang lang : {Lang::Ar, Lang::En, Lang::Fr}) {
        const QLocale locale(langCode(lang));
        formatted += locale.toString(1234567.5, 'f', 2) + locale.toString(QDate(2026, 12, 15), QLocale::LongFormat) +
                     locale.toString(QDate(2026, 12, 15), QLocale::ShortFormat);
    }
    for (const char32_t c : formatted.toUcs4())
        if (c >= 0x80) out.insert(c);
    return out;
}

QString hex(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

// The fonts of the view: each text family of the theme's choices, in Arabic and in Latin.
std::vector<QFont> themeFonts() {
    std::vector<QFont> out;
    for (const char* key : {"default", "cairo", "tajawal", "inter"})
        for (const char* lang : {"ar", "fr"})
            out.push_back(buildTheme(Brightness::Light, QString::fromLatin1(lang), std::nullopt, QString::fromLatin1(key),
                                     std::nullopt, kDefaultRadius)
                              .font());
    return out;
}

class ProgramTextFonts : public ::testing::Test {
protected:
    void SetUp() override { test::useLook(Lang::Ar); }
};

TEST_F(ProgramTextFonts, TheMarksFontHasItsCharactersWithoutInkOrHeight) {
    const QString family = marksFontFamily();
    ASSERT_TRUE(QFontDatabase::hasFamily(family));
    QFont font(family);
    font.setPixelSize(100);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_EQ(raw.familyName(), family);
    for (const char32_t c : marksFontCharacters()) EXPECT_TRUE(raw.supportsCharacter(c)) << hex(c).toStdString();
    // Lower than any text family: it never makes a line taller.
    for (const QFont& text : themeFonts()) {
        QFont big = text;
        big.setPixelSize(100);
        EXPECT_LT(raw.ascent() + raw.descent(), QFontMetricsF(big).ascent()) << text.family().toStdString();
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("\u2066\u200F\u202F\u25BE"));
    ASSERT_EQ(glyphs.size(), 4);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    EXPECT_EQ(advances[0].x(), 0);
    EXPECT_EQ(advances[1].x(), 0);
    EXPECT_GT(advances[2].x(), 10);
    EXPECT_GT(advances[3].x(), 10);
    EXPECT_TRUE(raw.pathForGlyph(glyphs[0]).isEmpty());
    EXPECT_FALSE(raw.pathForGlyph(glyphs[3]).isEmpty());

    // With VANTREL_SCREENSHOT_DIR set, a picture of the marks in use, to look at by eye.
    if (const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QLabel label(QStringLiteral("المتجر الرئيسي  ▾\nMagasin principal  ▾\nالمجموع ") + moneyInText(813000) +
                     QStringLiteral("\nTotal ") + moneyInText(-475000) + QStringLiteral(" · ") +
                     QLocale(QStringLiteral("fr")).toString(1234567));
        label.setFont(themeFonts().front());
        label.adjustSize();
        label.grab().save(folder + QStringLiteral("/program_marks.png"));
    }
}

// Each character the program writes, laid out in each font of the theme, is drawn from a font the
// program ships: none from the system's, none missing.
TEST_F(ProgramTextFonts, EveryCharacterTheProgramWritesIsInAFontItShips) {
    const std::set<char32_t> characters = programCharacters();
    ASSERT_GT(characters.size(), 40u);  // the literals were read
    for (const char32_t c : {U'\u2066', U'\u2068', U'\u2069', U'\u232B', U'\u200F', U'\u00A0', U'\u00D7', U'\u00B7', U'\u2014'})
        EXPECT_TRUE(characters.count(c)) << hex(c).toStdString();
    QStringList shipped = loadUiFonts(test::sourceAssetsDir()).families;
    for (const QFont& font : themeFonts()) {
        SCOPED_TRACE(font.families().join(QLatin1Char(',')).toStdString());
        QStringList foreign;
        for (const char32_t c : characters) {
            const QString text = QStringLiteral("a") + QString::fromUcs4(&c, 1) + QStringLiteral("a");
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns()) {
                const QString family = run.rawFont().familyName();
                if (!shipped.contains(family) || run.glyphIndexes().contains(0u))
                    foreign << hex(c) + QLatin1Char(' ') + QString::fromUcs4(&c, 1) + QStringLiteral(" from ") + family;
            }
        }
        foreign.removeDuplicates();
        EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QStringLiteral("; ")).toStdString();
    }
}

// A line holding the isolates and marks the program puts around amounts and names is as tall as
// the same line without them, in every font of the theme.
TEST_F(ProgramTextFonts, ALineIsAsTallWithTheProgramsMarksAsWithout) {
    const QString arabicName = QStringLiteral("محمد الأمين");
    const QString cases[] = {
        moneyInText(813000),
        moneyInText(-475000),
        QStringLiteral("المجموع ") + moneyInText(813000),
        isolate(QStringLiteral("TK-2025-0042")) + QStringLiteral(" · ") + isolate(arabicName),
        QChar(0x200F) + arabicName + QChar(0x061C),
        QStringLiteral("8\u202F130\u00A0DA × 2 — OK"),
    };
    const auto lineHeight = [](const QString& text, const QFont& font) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        return line.height();
    };
    for (const QFont& font : themeFonts()) {
        for (const QString& text : cases) {
            QString bare = text;
            for (const char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u200E', u'\u200F', u'\u061C'})
                bare.remove(QChar(mark));
            bare.replace(QChar(0x202F), QChar(0x00A0));
            SCOPED_TRACE((font.families().join(QLatin1Char(',')) + QStringLiteral(": ") + bare).toStdString());
            EXPECT_EQ(lineHeight(text, font), lineHeight(bare, font));
        }
    }
}

}  // namespace
}  // namespace vantrel
