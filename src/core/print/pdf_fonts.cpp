#include "core/print/pdf_fonts.h"

#include "core/assets/asset_dir.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFutureInterface>

namespace vantrel {

namespace {

QString registerFont(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PdfFontException(QStringLiteral("cannot read print font %1: %2").arg(path, file.errorString()).toStdString());
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw PdfFontException(QStringLiteral("print font %1 is not a usable font").arg(path).toStdString());
    return families.first();
}

QFont printFont(const QString& family, QFont::Weight weight) {
    QFont font(family);
    font.setWeight(weight);
    font.setStyle(QFont::StyleNormal);
    // The print fonts alone: a character they lack prints as their empty box instead of pulling in
    // whatever font the machine has (the PDF stays the same on every PC and never fails on emoji).
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    // Unhinted metrics: measuring and drawing give the same widths at any resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

}  // namespace

PdfFonts PdfFontCache::get(const QString& assetFolder) {
    QMutexLocker lock(&mutex_);
    if (fonts_) return *fonts_;
    const QDir dir(assetFolder);
    ++fileReads_;
    const QString regularFamily = registerFont(dir.filePath(QString::fromLatin1(kPrintFontRegular)));
    const QString boldFamily = registerFont(dir.filePath(QString::fromLatin1(kPrintFontBold)));
    fonts_ = PdfFonts{printFont(regularFamily, QFont::Normal), printFont(boldFamily, QFont::Bold)};
    return *fonts_;
}

int PdfFontCache::fileReads() const {
    QMutexLocker lock(&mutex_);
    return fileReads_;
}

PdfFonts pdfFonts() {
    static PdfFontCache cache;
    return cache.get(assetDir());
}

QFuture<PdfFonts> loadPdfFonts() {
    QFutureInterface<PdfFonts> promise;
    promise.reportStarted();
    try {
        promise.reportResult(pdfFonts());
    } catch (const PdfFontException& e) {
        promise.reportException(std::make_exception_ptr(e));
    }
    promise.reportFinished();
    return promise.future();
}

}  // namespace vantrel
