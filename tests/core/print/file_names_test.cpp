// Names turned into file names: what file systems refuse is replaced, letters of every script stay,
// never an empty or a device name; and the folder a suggested file goes to exists.
#include "core/print/file_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// Each row gives a name, an extension to add (none when empty) and the file name expected. Refused
// characters inside the name become one dash per run, while those at the ends go without a trace:
// "/15/12/" gives "15-12". Direction marks are dropped, not replaced by a dash. A device name gets
// an underscore before its extension, so "lpt1.txt" becomes "lpt1_.txt", but "CONSOLE" is left
// alone because the whole name has to match.
TEST(SafeFileName, ReplacesWhatFileSystemsRefuseAndKeepsTheRest) {
    // Ten letters over the 120 UTF-16 units that the long-name case leaves before the extension.
    const QString longArabic = QString(130, QChar(0x0628));  // ب × 130
    // After 119 letters the first half of this pair would be unit 120 and the second half unit
    // 121, so the cut has to fall back to 119.
    const QString emoji = QStringLiteral("\U0001F600");       // one character, two UTF-16 units
    const struct {
        const char* name;
        QString given;
        QString extension;
        QString file;
    } cases[] = {
        {"a day", QStringLiteral("15/12/2026"), QStringLiteral("pdf"), QStringLiteral("15-12-2026.pdf")},
        {"a backslash", QStringLiteral("Relevé Ali\\Fils"), QStringLiteral("pdf"), QStringLiteral("Relevé Ali-Fils.pdf")},
        {"every refused character", QStringLiteral("a:b*c?d\"e<f>g|h"), {}, QStringLiteral("a-b-c-d-e-f-g-h")},
        {"a run is one dash", QStringLiteral("FA // 2025"), QStringLiteral("pdf"), QStringLiteral("FA - 2025.pdf")},
        {"control characters", QStringLiteral("FA\n2025\t01\x7f"), QStringLiteral("pdf"), QStringLiteral("FA-2025-01.pdf")},
        {"Arabic letters and digits", QStringLiteral("تقرير الإغلاق ١٥/١٢/٢٠٢٦"), QStringLiteral("pdf"),
         QStringLiteral("تقرير الإغلاق ١٥-١٢-٢٠٢٦.pdf")},
        {"direction marks", QStringLiteral("\u2066") + QStringLiteral("1 200,00 DA") + QStringLiteral("\u2069\u200F"),
         QStringLiteral("pdf"), QStringLiteral("1 200,00 DA.pdf")},
        {"dots and spaces at the ends", QStringLiteral(" ..hidden. "), QStringLiteral("pdf"), QStringLiteral("hidden.pdf")},
        {"a way up", QStringLiteral("../x.pdf"), {}, QStringLiteral("x.pdf")},
        {"refused at the ends", QStringLiteral("/15/12/"), {}, QStringLiteral("15-12")},
        {"nothing left", QStringLiteral("///"), QStringLiteral("pdf"), QStringLiteral("document.pdf")},
        {"empty", QString(), QStringLiteral("pdf"), QStringLiteral("document.pdf")},
        {"only dots", QStringLiteral(".."), {}, QStringLiteral("document")},
        {"a device name", QStringLiteral("CON"), QStringLiteral("pdf"), QStringLiteral("CON_.pdf")},
        {"a device name in any case", QStringLiteral("lpt1.txt"), {}, QStringLiteral("lpt1_.txt")},
        {"a device name with more", QStringLiteral("CONSOLE"), QStringLiteral("pdf"), QStringLiteral("CONSOLE.pdf")},
        {"its own extension kept", QStringLiteral("vantrel-backup-2026-12-15-1030.json"), {},
         QStringLiteral("vantrel-backup-2026-12-15-1030.json")},
        {"a long name cut, its extension kept", longArabic + QStringLiteral(".xlsx"), {},
         longArabic.left(120) + QStringLiteral(".xlsx")},
        {"never half a character", QString(119, QLatin1Char('a')) + emoji + emoji, QStringLiteral("pdf"),
         QString(119, QLatin1Char('a')) + QStringLiteral(".pdf")},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = safeFileName(c.given, c.extension);
        EXPECT_EQ(file, c.file) << file.toStdString();
        EXPECT_EQ(safeFileName(file), file);  // already safe: unchanged
        // The name makes a file of its own, right in the folder.
        QFile made(QDir(folder.path()).filePath(file));
        // Creating the file proves that the system accepts the name, beyond its matching the
        // table.
        ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << made.errorString().toStdString();
        // A separator left in the name would put the file in another folder, and this comparison
        // would show it.
        EXPECT_EQ(QFileInfo(made).absoluteDir(), QDir(folder.path()));
        // Several cases give the same name, such as "document.pdf", so the file is removed before
        // the next one.
        made.remove();
    }
}

TEST(SuggestedFolder, IsTheDocumentsFolderWhenItExistsElseHome) {
    QTemporaryDir home;
    // Environment variables belong to the whole process, so the old values are kept to be put back
    // for the tests that run later.
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // Desktop folders can be configured under XDG_CONFIG_HOME, or under .config in the home folder
    // when it is unset. Clearing it keeps the real user's settings out of the result.
    qunsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(QDir(suggestedFolder()), QDir(home.path()));  // no Documents folder yet
    EXPECT_EQ(suggestedFilePath(QStringLiteral("15/12/2026.pdf")), QDir(home.path()).filePath(QStringLiteral("15-12-2026.pdf")));
    // The folder is created between two calls, so the second must look at the disk again and not
    // repeat the first answer.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
    EXPECT_EQ(QDir(suggestedFolder()), QDir(documents));
    EXPECT_EQ(suggestedFilePath(QStringLiteral("15/12/2026.pdf")), QDir(documents).filePath(QStringLiteral("15-12-2026.pdf")));

    qputenv("HOME", savedHome);
    // qgetenv gives an empty array for a variable that was not set, so an empty value is restored
    // by unsetting it.
    if (savedConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
}  // namespace vantrel
