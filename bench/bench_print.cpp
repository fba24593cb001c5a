// Building a 10-line receipt ticket with logo and QR code, fonts already loaded (the print a till
// makes after every sale).
#include <benchmark/benchmark.h>

#include "core/money/money_text.h"
#include "core/print/asset_dir.h"
#include "core/print/doc_kind.h"
#include "core/print/pdf_fonts.h"
#include "core/print/ticket_pdf.h"
#include "l10n/print_texts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace vantrel;

namespace {

QString logoBase64() {
    // A 600 × 200 logo, the largest a prepared logo gets on its long side.
    QImage logo(600, 200, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.fillRect(20, 20, 160, 160, QColor(40, 60, 200));
    p.fillRect(220, 70, 360, 60, QColor(90, 90, 90));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

PrintData receipt(const QString& language) {
    PrintData data;
    data.document.kind = db::documentKinds::receipt;
    data.document.number = QStringLiteral("TK-2025-0042");
    data.document.date = QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC);
    data.document.discount = 1000;
    int64_t total = 0;
    for (int i = 0; i < 10; ++i) {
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
    data.document.tax = data.document.total * 1900 / 11900;
    data.companySettings = {{"company_name", "Test Shop"},
                            {"company_address", "1 Main St"},
                            {"company_phone", "0550 12 34 56"},
                            {"company_logo", logoBase64()}};
    data.l10n = L::lookup(language);
    data.languageCode = language;
    data.title = kindLabel(data.l10n, data.document.kind);
    return data;
}

void BM_ReceiptTicket(benchmark::State& state, const char* language) {
    const PdfFonts fonts = pdfFonts();
    const PrintData data = receipt(QString::fromLatin1(language));
    const QString thanks = data.l10n(texts::printThanks);
    for (auto _ : state) benchmark::DoNotOptimize(buildTicket(data, fonts, thanks));
}
BENCHMARK_CAPTURE(BM_ReceiptTicket, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceiptTicket, arabic, "ar")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setAssetDir(QStringLiteral(VANTREL_SOURCE_ASSETS));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
