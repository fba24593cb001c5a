// A file or the store that could not be written or read is said with its cause in the user's
// language: the common causes, whatever told them (SQLite's result code, the system's error number,
// a failed allocation), and a plain sentence for any other cause. Never SQLite's or the system's
// English inside a French or Arabic sentence.
#include "app/root/store_error_page.h"
#include "app/widgets/failure_toast.h"
#include "core/db/db_errors.h"
#include "core/storage/storage_fault.h"
#include "core/stores/store_host.h"
#include "l10n/storage_fault_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "support/fake_platform_services.h"
#include "support/ui_setup.h"

#include <sqlite3.h>

#include <cerrno>
#include <new>

using namespace vantrel;

namespace {

// Wraps a bare SQLite result code the way a failed statement would be thrown. The message is
// SQLite's own English from sqlite3_errstr, "database or disk is full" for SQLITE_FULL, so a
// sentence that let it through would be caught below. No system error number is passed; the cases
// that need one build the exception themselves.
std::exception_ptr sqliteError(int code) {
    return std::make_exception_ptr(db::SqliteException(code, QString::fromUtf8(sqlite3_errstr(code))));
}

// Carries the fault derived from the errno, and beside it a message holding the system's text from
// qt_error_string. That text is there to be left out: only the fault may shape what the user
// reads.
std::exception_ptr fileError(int error) {
    return std::make_exception_ptr(FileFaultException(QStringLiteral("/media/usb/backup.json"), storageFaultOfErrno(error),
                                                      QStringLiteral("cannot write: ") + qt_error_string(error)));
}

}  // namespace

// Sends each cause through storageFaultOf and compares the words exactly, then looks for the same
// words inside the two longer sentences built on them. Many errors share one array because the
// user is told the kind of cause, not which layer reported it.
TEST(StorageFaultWords, EachCommonCauseIsSaidInTheUsersLanguage) {
    const QString full[] = {QStringLiteral("القرص ممتلئ"), QStringLiteral("the disk is full"), QStringLiteral("le disque est plein")};
    // One wording for both lack of permission and read-only media, so EACCES, EROFS,
    // SQLITE_READONLY and a bare SQLITE_CANTOPEN all expect it.
    const QString denied[] = {QStringLiteral("الوصول غير مسموح به (لا توجد صلاحية، أو القرص أو الملف للقراءة فقط)"),
                              QStringLiteral("access is not allowed (no permission, or a read-only disk or file)"),
                              QStringLiteral("l'accès n'est pas autorisé (pas de permission, ou disque ou fichier en lecture seule)")};
    const QString inUse[] = {QStringLiteral("الملف مقفل أو يستخدمه برنامج آخر"), QStringLiteral("the file is locked or in use by another program"),
                             QStringLiteral("le fichier est verrouillé ou utilisé par un autre programme")};
    const QString damaged[] = {QStringLiteral("القرص أو الملف تالف أو تتعذر قراءته"),
                               QStringLiteral("the disk or the file is damaged or cannot be read"),
                               QStringLiteral("le disque ou le fichier est endommagé ou illisible")};
    const QString memory[] = {QStringLiteral("لا تتوفر ذاكرة كافية على هذا الحاسوب"), QStringLiteral("this PC does not have enough memory"),
                              QStringLiteral("ce PC n'a pas assez de mémoire")};
    // A system error number, when present, decides over SQLite's code: SQLITE_IOERR_WRITE alone
    // expects the damaged words, but with ENOSPC beside it the full-disk words. `words` points at
    // the first entry of one of the arrays above, which must therefore stay alive as long as the
    // table.
    const struct {
        const char* what;
        std::exception_ptr error;
        const QString* words;  // Arabic, English, French
    } cases[] = {
        {"the store's disk is full", sqliteError(SQLITE_FULL), full},
        {"no space left for a file", fileError(ENOSPC), full},
        {"a quota used up", fileError(EDQUOT), full},
        {"a read-only store", sqliteError(SQLITE_READONLY), denied},
        {"a file without permission", fileError(EACCES), denied},
        {"a read-only disk", fileError(EROFS), denied},
        {"a store locked by another program", sqliteError(SQLITE_BUSY), inUse},
        {"a table locked", sqliteError(SQLITE_LOCKED), inUse},
        {"a busy file", fileError(EBUSY), inUse},
        {"a damaged store", sqliteError(SQLITE_CORRUPT), damaged},
        {"not a store", sqliteError(SQLITE_NOTADB), damaged},
        {"a disk that failed a write", sqliteError(SQLITE_IOERR_WRITE), damaged},
        {"a file that failed to read", fileError(EIO), damaged},
        {"the store out of memory", sqliteError(SQLITE_NOMEM), memory},
        // "Unable to open database file": the system's reason when it told one, else no permission.
        {"a store this user may not read",
         std::make_exception_ptr(db::SqliteException(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"), EACCES)),
         denied},
        {"a store on a read-only disk whose journal cannot be made",
         std::make_exception_ptr(db::SqliteException(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"), EROFS)),
         denied},
        {"a store that cannot be opened, nothing more told", sqliteError(SQLITE_CANTOPEN), denied},
        {"a store whose journal found no room",
         std::make_exception_ptr(db::SqliteException(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"), ENOSPC)),
         full},
        {"a store's write that found no room",
         std::make_exception_ptr(db::SqliteException(SQLITE_IOERR_WRITE, QStringLiteral("disk I/O error"), ENOSPC)), full},
        {"an allocation that failed", std::make_exception_ptr(std::bad_alloc()), memory},
    };
    for (const auto& c : cases) {
        for (const Lang lang : {Lang::Ar, Lang::En, Lang::Fr}) {
            const L l(lang);
            // The enum's numeric value is the index, so the three entries of each array must keep
            // the order Ar, En, Fr of Lang; a reordered enum would compare one language with
            // another's words.
            const QString& words = c.words[static_cast<int>(lang)];
            SCOPED_TRACE(std::string(c.what) + " in " + l.code().toStdString());
            // Exact equality here, since these are the bare words with no sentence around them.
            EXPECT_EQ(texts::storageFaultWords(l, storageFaultOf(c.error)), words);
            // Said by the join, and by every screen's failure notice.
            for (const QString& said : {texts::joinNotKept(l, storageFaultOf(c.error)), failureMessage(l, c.error)}) {
                // Only containment, as each of the two sentences puts its own opening and ending
                // around the cause; the full texts are pinned in the next test.
                EXPECT_TRUE(said.contains(words)) << said.toStdString();
                EXPECT_FALSE(said.contains(QStringLiteral("SQLite"))) << said.toStdString();
                // Case is ignored to catch "disk I/O error" as well as "Input/output error". The
                // French opening "Une erreur est survenue" does not trip it, because "erreur" does
                // not contain "error".
                EXPECT_FALSE(said.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << said.toStdString();
            }
        }
    }
}

// The example, then a file written on a full disk, then a cause none of the above: in the
// three languages as a user sees them.
TEST(StorageFaultWords, TheSentencesAsAUserReadsThem) {
    const L ar(Lang::Ar), en(Lang::En), fr(Lang::Fr);
    // joinNotKept takes the fault already classified, while failureMessage takes the exception and
    // classifies it itself, hence the two forms of the same SQLITE_FULL below.
    const StorageFault full = storageFaultOf(sqliteError(SQLITE_FULL));
    EXPECT_EQ(texts::joinNotKept(en, full),
              QStringLiteral("The shop's data could not be saved on this PC: the disk is full. Nothing was changed; try again."));
    // The punctuation belongs to the language: French has a space before the colon and the
    // semicolon, which English and Arabic do not.
    EXPECT_EQ(texts::joinNotKept(fr, full), QStringLiteral("Les données du magasin n'ont pas pu être enregistrées sur ce PC : le "
                                                           "disque est plein. Rien n'a été modifié ; réessayez."));
    EXPECT_EQ(texts::joinNotKept(ar, full),
              QStringLiteral("تعذّر حفظ بيانات المحل على هذا الحاسوب: القرص ممتلئ. لم يتغيّر شيء، أعد المحاولة."));
    // The opening follows the kind of exception and the cause follows the fault. SQLITE_FULL and
    // ENOSPC both say "the disk is full", but the first begins "Something went wrong" and the
    // second "The file could not be written".
    EXPECT_EQ(failureMessage(en, sqliteError(SQLITE_FULL)), QStringLiteral("Something went wrong: the disk is full. Nothing was saved."));
    EXPECT_EQ(failureMessage(fr, sqliteError(SQLITE_FULL)),
              QStringLiteral("Une erreur est survenue : le disque est plein. Rien n'a été enregistré."));
    EXPECT_EQ(failureMessage(ar, sqliteError(SQLITE_FULL)), QStringLiteral("حدث خطأ: القرص ممتلئ. لم يُحفظ شيء."));
    EXPECT_EQ(failureMessage(en, fileError(ENOSPC)), QStringLiteral("The file could not be written: the disk is full. Nothing was saved."));
    EXPECT_EQ(failureMessage(fr, fileError(ENOSPC)),
              QStringLiteral("Le fichier n'a pas pu être écrit : le disque est plein. Rien n'a été enregistré."));
    EXPECT_EQ(failureMessage(ar, fileError(ENOSPC)), QStringLiteral("تعذرت كتابة الملف: القرص ممتلئ. لم يُحفظ شيء."));

    // Any other cause: the plain sentence, without SQLite's words.
    const std::exception_ptr other = sqliteError(SQLITE_ERROR);
    // With no words for the cause, the colon goes too: the sentence ends at "on this PC." instead
    // of leaving an empty place after it.
    EXPECT_EQ(texts::joinNotKept(en, storageFaultOf(other)),
              QStringLiteral("The shop's data could not be saved on this PC. Nothing was changed; try again."));
    EXPECT_EQ(texts::joinNotKept(fr, storageFaultOf(other)),
              QStringLiteral("Les données du magasin n'ont pas pu être enregistrées sur ce PC. Rien n'a été modifié ; réessayez."));
    EXPECT_EQ(texts::joinNotKept(ar, storageFaultOf(other)),
              QStringLiteral("تعذّر حفظ بيانات المحل على هذا الحاسوب. لم يتغيّر شيء، أعد المحاولة."));
    EXPECT_EQ(failureMessage(fr, other), QStringLiteral("Une erreur est survenue. Rien n'a été enregistré."));
    // EINVAL has no words of its own either, yet the sentence still says that a file was being
    // written, because that comes from the exception's type.
    EXPECT_EQ(failureMessage(en, fileError(EINVAL)), QStringLiteral("The file could not be written. Nothing was saved."));
}

// The page of a store that cannot be opened never shows SQLite's words: a cause it can tell is said
// in the user's language, one it cannot is left out (the page's help says what to try).
TEST(StorageFaultWords, TheStorePageShowsNoneOfSQLitesWords) {
    // The reasons are UTF-8 literals compared as std::string. The last case is not a storage
    // exception at all: its message must be kept off the page just as SQLite's is.
    const struct {
        const char* what;
        std::exception_ptr error;
        const char* reason;  // in Arabic, the language last shown on this PC; "" left out
    } cases[] = {
        {"no permission",
         std::make_exception_ptr(db::SqliteException(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"), EACCES)),
         "السبب: الوصول غير مسموح به (لا توجد صلاحية، أو القرص أو الملف للقراءة فقط)."},
        {"a cause that cannot be told", sqliteError(SQLITE_ERROR), ""},
        {"a failure of ours", std::make_exception_ptr(std::runtime_error("the schema could not be read")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The look and the host's last language are both set to Arabic for each case, before the
        // page is built.
        test::useLook(Lang::Ar);
        // Declared before the host, so the directory is removed only after the host that was given
        // its path is gone. In the same way the page, declared last, is destroyed before the host
        // and the platform it was built with.
        QTemporaryDir documents;
        StoreHost host(StoreRegistry::load(std::nullopt), documents.path());
        host.setLastLanguage(QStringLiteral("ar"));
        test::FakePlatformServices platform;
        std::unique_ptr<QWidget> page(new StoreErrorPage(host, platform, c.error));
        page->resize(1024, 768);
        page->show();
        // Pictures are saved only when the variable names a directory. Spaces in the case's name
        // become hyphens, so "no permission" gives store-error-page-ar-no-permission.png.
        if (const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            page->grab().save(QDir(shots).filePath(QStringLiteral("store-error-page-ar-%1.png").arg(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-')))));
        }
        // Found by object name, so renaming the label in the page breaks this test.
        auto* reason = page->findChild<QLabel*>(QStringLiteral("storeErrorReason"));
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->text().toStdString(), c.reason);
        // An unknown cause must hide the label, not merely empty it. isVisible is true only when
        // the parents are shown too, which is why the page is shown first.
        EXPECT_EQ(reason->isVisible(), *c.reason != '\0');
        // Every label is searched, hidden ones included, so the words cannot turn up in the title
        // or the help instead. "schema" comes from the runtime_error's message in the last case.
        for (QLabel* label : page->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("SQLite"))) << label->text().toStdString();
            EXPECT_FALSE(label->text().contains(QStringLiteral("schema"))) << label->text().toStdString();
        }
    }
    // The look outlives the test, so English is put back for those that run after it.
    test::useLook(Lang::En);
}
