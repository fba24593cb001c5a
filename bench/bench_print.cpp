// Printed output, fonts already loaded: a 10-line receipt ticket with logo and QR code (the print a
// till makes after every sale); a 70-line A4 invoice with logo, its author set through qpdf
// (goal: median under 150 ms); a sheet of 1000 barcode labels (goal: under 2 s).
#include <benchmark/benchmark.h>

#include "core/money/money_text.h"
#include "core/print/a4_pdf.h"
#include "core/assets/asset_dir.h"
#include "core/print/doc_kind.h"
#include "core/print/ean13.h"
#include "core/print/pdf_fonts.h"
#include "core/print/labels_pdf.h"
#include "core/print/statement_pdf.h"
#include "core/print/ticket_pdf.h"
#include "l10n/print_texts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include "test_paths.h"

using namespace vantrel;

namespace {

// Draws the logo in memory and returns its PNG bytes as base64 text, the form in which receipt()
// puts it in the company settings.
QString logoBase64() {
    // A 600 × 200 logo, the largest a prepared logo gets on its long side.
    QImage logo(600, 200, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, so the background must be cleared before the two
    // rectangles are painted.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.fillRect(20, 20, 160, 160, QColor(40, 60, 200));
    p.fillRect(220, 70, 360, 60, QColor(90, 90, 90));
    // The painter would otherwise stay active on the image until the function returns, after the
    // image has been saved.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Every value is fixed or derived from the line index, so runs print the same document. invoice()
// starts from this data too, with 70 lines.
PrintData receipt(const QString& language, int lineCount = 10) {
    PrintData data;
    data.document.kind = db::documentKinds::receipt;
    data.document.number = QStringLiteral("TK-2025-0042");
    data.document.date = QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC);
    data.document.discount = 1000;
    int64_t total = 0;
    for (int i = 0; i < lineCount; ++i) {
        db::DocumentLine line;
        line.label = language == QLatin1String("ar") ? QStringLiteral("حليب كامل الدسم %1").arg(i + 1)
                                                      : QStringLiteral("Whole milk 1 L, pack %1").arg(i + 1);
        line.qty = 1500 + i * 250;
        line.unitPrice = 12000 + i * 75;
        line.discount = i % 3 == 0 ? 500 : 0;
        line.lineTotal = line.qty * line.unitPrice / 1000 - line.discount;
        line.position = i;
        total += line.lineTotal;
        data.lines.push_back(line);
    }
    data.document.total = total - data.document.discount;
    // Takes out the 19% tax already contained in the discounted total: 11900 would hold 1900. The
    // ten default lines sum to 323405, so the total is 322405 and the tax 51476.
    data.document.tax = data.document.total * 1900 / 11900;
    data.companySettings = {{"company_name", "Test Shop"},
                            {"company_address", "1 Main St"},
                            {"company_phone", "0550 12 34 56"},
                            {"company_logo", logoBase64()}};
    data.l10n = L::lookup(language);
    data.languageCode = language;
    // Needs both the language table and the document kind set above.
    data.title = kindLabel(data.l10n, data.document.kind);
    return data;
}

void BM_ReceiptTicket(benchmark::State& state, const char* language) {
    const PdfFonts fonts = pdfFonts();
    const PrintData data = receipt(QString::fromLatin1(language));
    const QString thanks = data.l10n(texts::printThanks);
    // Fonts, data and the thanks text are prepared before the loop, so only building the ticket is
    // timed; DoNotOptimize keeps the result from being discarded.
    for (auto _ : state) benchmark::DoNotOptimize(buildTicket(data, fonts, thanks));
}
BENCHMARK_CAPTURE(BM_ReceiptTicket, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceiptTicket, arabic, "ar")->Unit(benchmark::kMillisecond);

PrintData invoice(const QString& language) {
    PrintData data = receipt(language, 70);
    data.document.kind = db::documentKinds::invoice;
    data.document.number = QStringLiteral("FA-2025-0001");
    data.document.dueDate = data.document.date.addDays(30);
    data.document.stamp = 112;
    // The tax was computed in receipt() before the stamp is added, so the stamp bears none. The
    // subtotal is then what remains: a total of 11900 with tax 1900 becomes 12012, with subtotal
    // 10000.
    data.document.total += data.document.stamp;
    data.document.subtotal = data.document.total - data.document.stamp - data.document.tax;
    db::Party party;
    party.kind = db::partyKinds::customer;
    party.name = QStringLiteral("SARL Alpha");
    party.nif = QStringLiteral("123456789");
    party.rc = QStringLiteral("16B0012345");
    data.party = party;
    data.companySettings.insert(QStringLiteral("company_nif"), QStringLiteral("000016001234567"));
    data.companySettings.insert(QStringLiteral("invoice_notes"), QStringLiteral("Thank you for your business."));
    // Replaces the title receipt() derived from its own kind.
    data.title = kindLabel(data.l10n, data.document.kind);
    return data;
}

void BM_A4Invoice70Lines(benchmark::State& state, const char* language) {
    const PdfFonts fonts = pdfFonts();
    const PrintData data = invoice(QString::fromLatin1(language));
    for (auto _ : state) benchmark::DoNotOptimize(buildA4(data, fonts));
}
BENCHMARK_CAPTURE(BM_A4Invoice70Lines, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_A4Invoice70Lines, arabic, "ar")->Unit(benchmark::kMillisecond);

void BM_LabelSheet1000(benchmark::State& state) {
    const PdfFonts fonts = pdfFonts();
    std::vector<db::Product> products;
    for (int i = 0; i < 1000; ++i) {
        db::Product p;
        p.name = QStringLiteral("Product %1, family size").arg(i + 1);
        // Odd indexes get "200" plus nine zero-padded digits, the twelve that precede an EAN-13
        // check digit: i = 1 gives 200000000002. Even ones get a text code such as SKU-1, so the
        // sheet mixes both sorts.
        p.barcode = i % 2 ? withEanCheckDigit(QStringLiteral("200%1").arg(i + 1, 9, 10, QLatin1Char('0')))
                          : QStringLiteral("SKU-%1").arg(i + 1);
        p.price = 10000 + i;
        products.push_back(p);
    }
    for (auto _ : state) benchmark::DoNotOptimize(buildLabels(products, fonts, 1, LabelFormat::sheet, true));
}
BENCHMARK(BM_LabelSheet1000)->Unit(benchmark::kMillisecond);

// A customer's statement of 2 000 entries: some fifty A4 pages of one table (goal: under 1 s).
void BM_Statement2000(benchmark::State& state, const char* language) {
    const PdfFonts fonts = pdfFonts();
    const QString lang = QString::fromLatin1(language);
    db::Party party;
    party.name = lang == QLatin1String("ar") ? QStringLiteral("محل الأمل") : QStringLiteral("Corner Shop");
    std::vector<StatementPrintEntry> entries;
    int64_t balance = 0;
    for (int i = 0; i < 2000; ++i) {
        // Two sales, then a payment. The balance runs 10000, 20037, then 9963 after a payment of
        // 10074.
        const bool sale = i % 3 != 2;
        const int64_t amount = 10000 + (i * 37) % 90000;
        balance += sale ? amount : -amount;
        // Steps of 4000 seconds spread the entries from 1 January to early April, in date order
        // and before the clock's fixed day.
        entries.push_back({QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC).addSecs(int64_t{i} * 4000),
                           sale ? QStringLiteral("FA-2025-%1").arg(i + 1, 4, 10, QLatin1Char('0'))
                                : QStringLiteral("Payment"),
                           sale ? amount : 0, sale ? 0 : amount, balance});
    }
    const SettingsMap settings{{QStringLiteral("company_name"), QStringLiteral("Test Shop")}};
    const Clock clock = [] { return QDateTime(QDate(2025, 12, 1), QTime(10, 0), Qt::UTC); };
    // The language lookup sits inside the loop, so its cost counts in the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStatement(settings, fonts, L::lookup(lang), lang, party, entries, clock));
}
BENCHMARK_CAPTURE(BM_Statement2000, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statement2000, arabic, "ar")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is constructed, so the default must be set
    // first; a non-empty value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Must precede the run, since the benchmarks load their fonts in their own bodies.
    setAssetDir(QStringLiteral(VANTREL_SOURCE_ASSETS));
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is a mistyped argument and
    // ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
