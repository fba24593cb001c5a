// The print fonts are read once per run; a failed load is not kept. Document kind labels.
#include "core/print/doc_kind.h"
#include "core/print/pdf_fonts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_paths.h"

using namespace vantrel;

namespace {

// Font loading is tested against a temporary assets folder that copyFonts fills from the source
// tree, so that files can be removed without touching the real ones. A PdfFontCache is then asked
// for its pair while the folder changes underneath, and its read counter tells a cached answer
// from a new load. The process-wide loader and the translated document kind labels are checked
// separately. A failed copy ends only copyFonts, not the calling test.
void copyFonts(const QString& toAssets) {
    const QDir from(QStringLiteral(VANTREL_SOURCE_ASSETS));
    QDir(toAssets).mkpath(QStringLiteral("fonts/print"));
    for (const char* name : {kPrintFontRegular, kPrintFontBold}) {
        // QFile::copy refuses to overwrite, and one test copies twice into the same folder.
        QFile::remove(QDir(toAssets).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(QFile::copy(from.filePath(QString::fromLatin1(name)), QDir(toAssets).filePath(QString::fromLatin1(name))));
    }
}

TEST(PdfFontsTest, ReadsTheFilesOnceAndKeepsThePair) {
    QTemporaryDir assets;
    copyFonts(assets.path());
    PdfFontCache cache;
    const PdfFonts first = cache.get(assets.path());
    EXPECT_EQ(first.regular.family(), QStringLiteral("IBM Plex Sans Arabic"));
    EXPECT_EQ(first.bold.weight(), QFont::Bold);
    // Later prints never go back to the files, even when they are gone.
    QDir(assets.path()).removeRecursively();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.get(assets.path()).regular, first.regular);
    // The count is per load of the pair, not per file: two fonts were read and it stands at 1.
    EXPECT_EQ(cache.fileReads(), 1);
}

TEST(PdfFontsTest, AFailedLoadNamesTheFileAndIsTriedAgain) {
    QTemporaryDir assets;
    PdfFontCache cache;
    // The error of a load from the folder as it is now; empty when it loads.
    auto failure = [&] {
        try {
            cache.get(assets.path());
        } catch (const PdfFontException& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // The folder is still empty, so both files are missing and the error names the regular one.
    EXPECT_TRUE(failure().contains(QStringLiteral("IBMPlexSansArabic-Regular.ttf")));
    // Only the bold file missing: the error names that one.
    copyFonts(assets.path());
    QFile::remove(QDir(assets.path()).filePath(QString::fromLatin1(kPrintFontBold)));
    EXPECT_TRUE(failure().contains(QStringLiteral("IBMPlexSansArabic-Bold.ttf")));
    copyFonts(assets.path());
    EXPECT_NO_THROW(cache.get(assets.path()));
    // Two failed loads and one good one. A failure that was remembered would leave the count at 1
    // and make the last get throw.
    EXPECT_EQ(cache.fileReads(), 3);
}

TEST(PdfFontsTest, LoadPdfFontsGivesTheProcessWidePair) {
    QFuture<PdfFonts> a = loadPdfFonts();
    QFuture<PdfFonts> b = loadPdfFonts();
    // The future must already be finished, so that result() below returns without waiting.
    ASSERT_TRUE(a.isFinished());
    EXPECT_EQ(a.result().regular, b.result().regular);
}

TEST(KindLabelTest, EveryKindInEveryLanguage) {
    // The table also holds the fallback: an empty kind, an unknown one such as "gift_card" and the
    // upper-case "INVOICE" all get the receipt label, since kinds are matched with their case.
    const struct {
        const char* kind;
        const char* en;
        const char* fr;
        const char* ar;
    } cases[] = {
        {"receipt", "Sales receipt", "Ticket de vente", "وصل بيع"},
        {"", "Sales receipt", "Ticket de vente", "وصل بيع"},
        {"gift_card", "Sales receipt", "Ticket de vente", "وصل بيع"},
        {"invoice", "Invoice", "Facture", "فاتورة"},
        {"quote", "Quote", "Devis", "عرض سعر"},
        {"purchase", "Purchase", "Achat", "شراء"},
        {"credit_note", "Credit note", "Avoir", "فاتورة مرتجع"},
        {"delivery", "Delivery note", "Bon de livraison", "وصل التسليم"},
        {"proforma", "Proforma invoice", "Facture proforma", "فاتورة شكلية"},
        {"order", "Purchase order", "Bon de commande", "طلب شراء"},
        {"purchase_return", "Return to supplier", "Retour fournisseur", "إرجاع للمورد"},
        {"INVOICE", "Sales receipt", "Ticket de vente", "وصل بيع"},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        EXPECT_EQ(kindLabel(L(Lang::En), kind), QString::fromUtf8(c.en)) << c.kind;
        EXPECT_EQ(kindLabel(L(Lang::Fr), kind), QString::fromUtf8(c.fr)) << c.kind;
        EXPECT_EQ(kindLabel(L(Lang::Ar), kind), QString::fromUtf8(c.ar)) << c.kind;
    }
}

}  // namespace
