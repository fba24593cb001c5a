// The text layer of every printed PDF: what pdftotext (a search, a copy) reads must be what the page
// shows, in Arabic as in French and English.
//
// "Reads back as printed" is checked line by line on pdftotext's output after NFKC, which turns a
// ligature typed as such (ﬂ) into its letters:
// - a text without Arabic letters is found whole, between blanks, on one line;
// - a text with Arabic letters has every one of its blank-separated words on one line, in any
//   order: a reader rebuilds the logical order of a right-to-left line from the glyphs' places with
//   its own bidi rules, which order the left-to-right pieces of a mixed line ("2 × 120,50 دج") and
//   the place of punctuation (a minus sign: "-50" drawn as "50-") as the page shows them, not as
//   they were typed;
// - a text that wraps may take up to three lines.
// Both of pdftotext's modes are read: the layout mode (-layout) and the reading-order mode (none).
#include "print_fixtures.h"

#include "core/money/amount_in_words.h"
#include "core/money/money_text.h"
#include "core/print/doc_kind.h"
#include "core/print/pdf_page.h"
#include "core/print/pdf_text_layer.h"
#include "core/print/print_text.h"
#include "l10n/print_texts.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// NFKC, with the direction marks pdftotext writes around embedded runs read as blanks (they stand
// between words), no-break spaces as spaces, and runs of blanks as one.
QString readable(const QString& text) {
    QString t = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}\\x{00A0}\\t]"));
    t.replace(marks, QStringLiteral(" "));
    static const QRegularExpression blanks(QStringLiteral(" +"));
    return t.replace(blanks, QStringLiteral(" ")).trimmed();
}

QStringList textLines(const QString& file, bool layout) {
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")};
    if (layout) args.prepend(QStringLiteral("-layout"));
    QStringList lines;
    for (const QString& raw :
         QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args)).split(QRegularExpression("[\n\f]"))) {
        const QString line = readable(raw);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

// The words of a line, with the punctuation at their ends (a comma, a minus sign) as words of their
// own: a right-to-left line puts such a mark at the side the page shows it, not where it was typed.
QStringList words(const QString& line) {
    QStringList out;
    for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        qsizetype from = 0, to = token.size();
        while (from < to && token[from].isPunct()) out << QString(token[from++]);
        QStringList tail;
        while (to > from && token[to - 1].isPunct()) tail.prepend(QString(token[--to]));
        if (to > from) out << token.mid(from, to - from);
        out << tail;
    }
    return out;
}

bool readsBack(const QStringList& lines, const QString& printed, bool layout) {
    const QString want = readable(printed);
    if (want.isEmpty()) return true;
    // A long text may wrap: it may take up to three lines.
    for (qsizetype first = 0; first < lines.size(); ++first) {
        for (qsizetype count = 1; count <= 3 && first + count <= lines.size(); ++count) {
            const QString text = lines.mid(first, count).join(QLatin1Char(' '));
            if (!pdf::_arabic(want)) {
                if ((QLatin1Char(' ') + text + QLatin1Char(' ')).contains(QLatin1Char(' ') + want + QLatin1Char(' ')))
                    return true;
                continue;
            }
            QStringList read = words(text);
            bool all = true;
            for (const QString& word : words(want)) {
                // In its reading-order mode pdftotext takes a "-" that ends a line for a hyphen and
                // drops it; on a right-to-left line a minus sign drawn at the line's right end does.
                if (!layout && word == QLatin1String("-")) continue;
                const qsizetype at = read.indexOf(word);
                if (at < 0) {
                    all = false;
                    break;
                }
                read.removeAt(at);
            }
            if (all) return true;
        }
    }
    return false;
}

// Every printed text of `texts` that pdftotext does not read back, in either of its two modes.
QStringList unread(const QString& file, const QStringList& texts) {
    QStringList missing;
    for (const bool layout : {true, false}) {
        const QStringList lines = textLines(file, layout);
        for (const QString& t : texts)
            if (!readsBack(lines, t, layout))
                missing << (layout ? QStringLiteral("[layout] ") : QStringLiteral("[reading order] ")) + t;
        if (!missing.isEmpty()) missing << QStringLiteral("--- read:") << lines;
    }
    return missing;
}

// The names, amounts, numbers and dates a fixture prints, as its builder writes them.
QStringList printedTexts(const fixture::PrintFixture& f) {
    struct CurrencyGuard {
        QString previous = currencySymbol();
        ~CurrencyGuard() { setCurrencySymbol(previous); }
    } guard;
    setCurrencySymbol(currencySymbolFromSetting(f.settings.contains(QStringLiteral("currency"))
                                                    ? std::optional(f.settings.value(QStringLiteral("currency")))
                                                    : std::nullopt));
    const L l = L::lookup(f.language);
    QStringList texts;
    if (f.output != QLatin1String("slip") || f.slipWithCompany)
        for (const char* key : {"company_name", "company_address", "company_phone", "receipt_footer"})
            texts << f.settings.value(QLatin1String(key));
    if (f.party) {
        texts << f.party->name;
        if (f.output != QLatin1String("ticket")) texts << f.party->phone.value_or(QString());
        if (f.output == QLatin1String("a4")) texts << f.party->address.value_or(QString());
    }
    if (f.document) {
        const db::Document& d = *f.document;
        texts << kindLabel(l, d.kind) << d.number << pdf::_date(d.date) << formatMoney(d.total) << l(texts::printTotal);
        if (d.tax > 0) texts << formatMoney(d.tax) << l(texts::printVat);
        if (d.discount > 0) texts << QStringLiteral("-") + formatMoney(d.discount);
        for (const db::DocumentLine& line : f.lines)
            texts << line.label << formatMoney(line.unitPrice) << formatMoney(line.lineTotal) << formatQty(line.qty);
        if (f.output == QLatin1String("a4")) {
            texts << formatMoney(d.subtotal) << amountInWords(d.total, f.language) << d.note.value_or(QString())
                  << f.settings.value(QStringLiteral("invoice_notes"));
            if (d.stamp > 0) texts << formatMoney(d.stamp) << l(texts::printStampDuty);
        }
    }
    if (f.output == QLatin1String("statement")) {
        texts << l(texts::statementTitle);
        for (const StatementPrintEntry& e : f.entries) {
            texts << e.description << pdf::dateOnly(e.date) << formatMoney(e.balance);
            if (e.debit != 0) texts << formatMoney(e.debit);
            if (e.credit != 0) texts << formatMoney(e.credit);
        }
    }
    if (f.slip) {
        texts << f.slip->title << f.slip->reference << f.slip->footer << pdf::_date(f.slip->createdAt) << f.slip->lines;
        for (const auto& [label, value] : f.slip->rows) texts << label << value;
    }
    if (f.labels)
        for (const fixture::LabelProduct& p : f.labels->products) {
            if (!p.barcode || p.barcode->isEmpty()) continue;
            texts << p.name;
            if (f.labels->showPrice) texts << formatMoney(p.price);
        }
    texts.removeAll(QString());
    return texts;
}

// Warnings Qt code logs while a test runs; the text layer warns when it leaves a PDF as Qt wrote it.
QStringList* loggedWarnings = nullptr;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && loggedWarnings) *loggedWarnings << message;
}

class TextLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        loggedWarnings = &warnings;
        previous = qInstallMessageHandler(keepWarning);
    }
    void TearDown() override {
        qInstallMessageHandler(previous);
        loggedWarnings = nullptr;
        EXPECT_TRUE(warnings.filter(QStringLiteral("text layer")).isEmpty()) << warnings.join('\n').toStdString();
    }

    PdfFolder folder;
    QStringList warnings;
    QtMessageHandler previous = nullptr;
};

TEST_F(TextLayerTest, ArabicOutputsReadBackEveryNameAndAmount) {
    for (const char* name : {"ticket_receipt_ar_dj", "a4_invoice_ar", "statement_ar", "labels_sheet_ar",
                             "ticket_receipt_ar", "a4_purchase_ar", "slip_deposit_ar"}) {
        const fixture::PrintFixture f = printFixture(QString::fromLatin1(name));
        const QString file = renderInto(folder, QString::fromLatin1(name), f);
        const QStringList texts = printedTexts(f);
        ASSERT_GT(texts.size(), 3) << name;
        const QStringList missing = unread(file, texts);
        EXPECT_TRUE(missing.isEmpty()) << name << ":\n" << missing.join('\n').toStdString();
    }
}

TEST_F(TextLayerTest, FrenchAndEnglishOutputsStillReadBack) {
    for (const char* name :
         {"ticket_receipt_en", "ticket_quote_fr", "a4_invoice_fr", "a4_lines_en", "statement_karim_fr",
          "statement_ali_en", "labels_sheet_25", "labels_roll_copies", "slip_voucher_large"}) {
        const fixture::PrintFixture f = printFixture(QString::fromLatin1(name));
        const QString file = renderInto(folder, QString::fromLatin1(name), f);
        const QStringList missing = unread(file, printedTexts(f));
        EXPECT_TRUE(missing.isEmpty()) << name << ":\n" << missing.join('\n').toStdString();
    }
}

TEST_F(TextLayerTest, LineBreaksLigaturesSharedGlyphsAndMissingGlyphsReadBack) {
    const QFont font = pdfFonts().regular;
    const QStringList texts{
        QStringLiteral("شارع الحرية\nبجاية"),              // a typed line break
        QStringLiteral("لا إله إلا الله"),                 // lam-alef ligatures
        QStringLiteral("office fiche ﬂeur"),               // Latin ligatures, one typed as such
        QStringLiteral("2\u00a0000\u00a0دج et 2 000 DA"),  // a no-break space and a space share a glyph
    };
    std::vector<pdf::ColumnItem> items;
    for (const QString& t : texts)
        items.push_back({pdf::text(t, pdf::TextStyle::of(font, 11), Qt::AlignRight, pdf::textDirection(t))});
    const QString file = folder.write(QStringLiteral("mixed"), pdf::renderPdf({.format = pdf::rollPageFormat(),
                                                                               .rightToLeft = true,
                                                                               .title = QStringLiteral("mixed"),
                                                                               .content = std::move(items)}));
    QStringList wanted;
    for (const QString& t : texts) wanted << t.split(QLatin1Char('\n'));
    const QStringList missing = unread(file, wanted);
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();

    // Characters the fonts lack print as the same empty box; each still reads back as itself.
    const QString lacking = QStringLiteral("Café ☕ 咖啡 😀 𝄞 and more");
    const QString other = folder.write(
        QStringLiteral("lacking"),
        pdf::renderPdf(
            {.format = pdf::rollPageFormat(),
             .title = QStringLiteral("lacking"),
             .content = {{pdf::text(lacking, pdf::TextStyle::of(font, 11), Qt::AlignLeft, Qt::LeftToRight)}}}));
    EXPECT_TRUE(unread(other, {lacking}).isEmpty()) << unread(other, {lacking}).join('\n').toStdString();
}

// A search reads pdftotext's output as it is, without the compatibility normalisation above: the
// Arabic words whose letters the font draws as one ligature (لا, لأ, لإ, شر, ين) are found as typed,
// not as presentation forms.
TEST_F(TextLayerTest, ArabicLigaturesReadBackAsTypedLettersWithoutNormalisation) {
    const QFont font = pdfFonts().regular;
    const QStringList texts{QStringLiteral("محمد الأمين بوزيد"), QStringLiteral("شركة النور للتوزيع"),
                            QStringLiteral("حي الإخوة عباس"), QStringLiteral("لا إله إلا الله")};
    std::vector<pdf::ColumnItem> items;
    for (const QString& t : texts)
        items.push_back({pdf::text(t, pdf::TextStyle::of(font, 11), Qt::AlignRight, Qt::RightToLeft)});
    const QString file = folder.write(QStringLiteral("ligatures"), pdf::renderPdf({.format = pdf::a4PageFormat(),
                                                                                   .rightToLeft = true,
                                                                                   .title = QStringLiteral("ligatures"),
                                                                                   .content = std::move(items)}));
    for (const bool layout : {false, true}) {
        QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")};
        if (layout) args.prepend(QStringLiteral("-layout"));
        QString raw = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args));
        raw.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
        for (const QString& t : texts)
            for (const QString& word : t.split(QLatin1Char(' ')))
                EXPECT_TRUE(raw.contains(word)) << (layout ? "-layout: " : "") << word.toStdString() << " in\n"
                                                << raw.toStdString();
    }
}

TEST(TextLayer, APdfThatDoesNotPairWithTheTraceIsLeftAsWritten) {
    const QByteArray pdf = pdf::renderPdf(
        {.format = pdf::rollPageFormat(),
         .title = QStringLiteral("t"),
         .content = {{pdf::text(QStringLiteral("طازج 1 250 دج"), pdf::TextStyle::of(pdfFonts().regular, 9),
                                Qt::AlignRight, Qt::RightToLeft)}}});
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    EXPECT_EQ(pdf::withTextLayer(pdf, pdf::TextTrace()), pdf);  // the glyphs shown have no drawing noted
    qInstallMessageHandler(previous);
    EXPECT_THROW(pdf::withTextLayer(QByteArray("not a PDF"), pdf::TextTrace()), std::runtime_error);
}

// The pixels of page 1 at 150 dpi.
QImage pagePicture(const PdfFolder& folder, const QString& name, const QByteArray& pdf) {
    const QString file = folder.write(name, pdf);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), file, file});
    return QImage(file + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

TEST_F(TextLayerTest, TheTextLayerLeavesThePictureAsDrawn) {
    // Painted as renderPdf paints, then kept with and without its text layer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    pdf::TextTrace trace;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QSizeF(227, 160), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        const pdf::Canvas canvas{&writer, true, &trace};
        QPainter painter(&writer);
        painter.scale(canvas.deviceScale(), canvas.deviceScale());
        qreal top = 10;
        // Glyphs drawn with other widths or texts in other places (ي after ر and alone, the box of a
        // character the font lacks) are shown with codes of their own.
        for (const QString& t : {QStringLiteral("متجر الأمل للتوزيع"), QStringLiteral("كريم يوم ريم — التاريخ"),
                                 QStringLiteral("-1 275,50\u00a0دج"), QStringLiteral("Épicerie ☕ 😀, 2 × 120,50 DA")}) {
            const pdf::TextBlock block(t, pdf::TextStyle::of(pdfFonts().bold, 12), Qt::AlignRight,
                                       pdf::textDirection(t));
            block.paint(canvas, painter, QRectF(10, top, 207, block.height(canvas, 207)));
            top += 30;
        }
    }
    const QByteArray asDrawn = buffer.data();
    const QByteArray withLayer = pdf::withTextLayer(asDrawn, trace);
    ASSERT_NE(withLayer, asDrawn);

    const QImage before = pagePicture(folder, QStringLiteral("before"), asDrawn);
    const QImage after = pagePicture(folder, QStringLiteral("after"), withLayer);
    ASSERT_EQ(before.size(), after.size());
    int inked = 0, differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            if (qGray(a) < 128) ++inked;
            // Glyphs shown in another order may blend their shared edge pixels one level apart.
            const int delta =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (delta > 1) ++differing;
        }
    EXPECT_GT(inked, 500);
    EXPECT_EQ(differing, 0);
}

}  // namespace
