// render_fixture <fixture.json> <out-file>: renders one print fixture headless (offscreen) into a PDF,
// or a workbook for "xlsx", for looking at printed output by eye and for the test suite. Never shipped.
//
// A bad fixture or a failed render prints one line on stderr, exits 1 and writes nothing.

#include "print_fixture.h"

#include "core/assets/asset_dir.h"
#include "core/print/file_dialogs.h"
#include "core/print/pdf_fonts.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_fixture <fixture.json> <out-file>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    vantrel::setAssetDir(QStringLiteral(VANTREL_SOURCE_ASSETS));
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    try {
        const vantrel::fixture::PrintFixture fixture = vantrel::fixture::readPrintFixture(in);
        const QByteArray bytes = vantrel::fixture::renderPrintFixture(fixture, vantrel::pdfFonts());
        vantrel::writeWholeFile(out, bytes);  // whole or not at all
    } catch (const std::exception& e) {
        QString message = QString::fromUtf8(e.what());
        message.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "render_fixture: %s: %s\n", argv[1], message.toUtf8().constData());
        return 1;
    }
    return 0;
}
