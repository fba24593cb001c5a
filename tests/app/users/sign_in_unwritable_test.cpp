// Signing in on a store that cannot be written (its disk full, or mounted read-only), on a real
// small file system: the PIN dialog says why nobody was signed in, in the user's language, the same
// for every PIN typed, and counts no guess it could not record.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/scope/app_scope.h"
#include "app/signin/login_screen.h"
#include "core/db/app_database.h"
#include "core/services/shop_service.h"
#include "support/fake_platform_services.h"
#include "support/small_file_system.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

const QString kPin = QStringLiteral("2468");

class SignInUnwritableTest : public ::testing::Test {
protected:
    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QApplication::processEvents();
        }
        login.reset();
        scope.reset();
        if (db) await(db->close());
        db.reset();
        useLook(Lang::En);
    }

    // Amina's store on `disk`, set up there, then opened again as the program opens it.
    void openAminasStore(const SmallFileSystem& disk, const std::function<void()>& before) {
        folder = QFileInfo(disk.filePath(QStringLiteral("x"))).absolutePath();
        {
            db::AppDatabase made(QStringLiteral("amina"), folder);
            await(ShopService(made, QStringLiteral("amina-pc"))
                      .setup(QStringLiteral("Épicerie Amina"), QStringLiteral("en"), QStringLiteral("Amina"), kPin,
                             QStringLiteral("shop")));
            await(made.close());
        }
        before();
        db = std::make_unique<db::AppDatabase>(QStringLiteral("amina"), folder);
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->users().value().size() == 1; }));
        login = std::make_unique<LoginScreen>(scope.get());
        login->resize(1024, 768);
        login->show();
    }

    // Amina's card, the PIN typed key by key, then Enter or Confirm; the dialog's words under the field.
    QString typePin(const QString& pin, bool enter) {
        QToolButton* card = nullptr;
        waitUntil([&] { return (card = login->findChild<QToolButton*>(QStringLiteral("userCard"))) != nullptr; });
        if (!card) return QStringLiteral("(no card)");
        QDialog* dialog = login->findChild<QDialog*>(QStringLiteral("pinDialog"));
        if (!dialog || !dialog->isVisible()) {
            QTest::mouseClick(card, Qt::LeftButton);
            waitUntil([&] { return (dialog = login->findChild<QDialog*>(QStringLiteral("pinDialog"))) && dialog->isVisible(); });
        }
        if (!dialog) return QStringLiteral("(no dialog)");
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("pinField"));
        // Gone with the dialog once the PIN signs in.
        QPointer<QLabel> error = dialog->findChild<QLabel*>(QStringLiteral("pinError"));
        error->clear();
        field->setFocus();
        QTest::keyClicks(field, pin);
        if (enter) QTest::keyClick(field, Qt::Key_Return);
        else QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pinConfirm")), Qt::LeftButton);
        waitUntil([&] { return scope->session().value().has_value() || !error || !error->text().isEmpty(); });
        return error ? error->text() : QString();
    }

    QString stored(const QString& sql) const {
        return sqliteTool(QDir(folder).filePath(QStringLiteral("amina.sqlite")), sql);
    }

    FakePlatformServices platform;
    QString folder;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<LoginScreen> login;
};

// Fault: the right PIN, with Confirm or with Enter, did nothing on such a store, with no words and
// nothing in the log. Now the dialog says why, as the till does for a sale there; a wrong PIN gets
// the same words (the PIN is not even looked at while the try cannot be counted), so no guess is
// answered and none is left uncounted. Once the disk has room again, the first wrong PIN leaves 4
// tries, and the right one signs Amina in.
TEST_F(SignInUnwritableTest, APinOnAStoreThatCannotBeWrittenSaysWhyAndCountsNothing) {
    const struct {
        const char* what;
        bool readOnly;
        Lang lang;
        const char* said;
    } cases[] = {
        {"full", false, Lang::Fr, "Connexion impossible : le disque est plein. Personne n'a été connecté."},
        {"full", false, Lang::Ar, "تعذّر تسجيل الدخول: القرص ممتلئ. لم يُسجَّل دخول أحد."},
        {"full", false, Lang::En, "Could not sign in: the disk is full. Nobody was signed in."},
        {"read-only", true, Lang::Ar,
         "تعذّر تسجيل الدخول: الوصول غير مسموح به (لا توجد صلاحية، أو القرص أو الملف للقراءة فقط). لم يُسجَّل دخول أحد."},
        {"read-only", true, Lang::En,
         "Could not sign in: access is not allowed (no permission, or a read-only disk or file). Nobody was signed in."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + langCode(c.lang).toStdString());
        SmallFileSystem disk(4096);
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        bool unwritable = false;
        openAminasStore(disk, [&] {
            if (c.readOnly) unwritable = disk.makeReadOnly();
        });
        if (c.readOnly && !unwritable) GTEST_SKIP() << "the small file system cannot be made read-only here";
        if (!c.readOnly) disk.fill();
        useLook(c.lang);
        const QString auditBefore = stored(QStringLiteral("SELECT COUNT(*) FROM audit_log"));
        for (const auto& [pin, enter] : {std::pair{kPin, true}, std::pair{kPin, false}, std::pair{QStringLiteral("1111"), true},
                                         std::pair{QStringLiteral("2222"), true}, std::pair{QStringLiteral("3333"), true},
                                         std::pair{QStringLiteral("4444"), true}, std::pair{QStringLiteral("5555"), true},
                                         std::pair{QStringLiteral("6666"), false}}) {
            EXPECT_EQ(typePin(pin, enter).toStdString(), c.said) << pin.toStdString();
            EXPECT_FALSE(scope->session().value().has_value());
        }
        if (const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            if (auto* dialog = login->findChild<QDialog*>(QStringLiteral("pinDialog")))
                dialog->grab().save(QDir(shots).filePath(QStringLiteral("pin-dialog-%1-%2.png").arg(QLatin1String(c.what), langCode(c.lang))));
        }
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM settings WHERE key LIKE 'lock_%'")), "0");
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM audit_log")), auditBefore);

        if (!c.readOnly) {
            // Room again: the count starts from nothing, and the right PIN opens the session.
            QFile::remove(disk.filePath(QStringLiteral("filler")));
            useLook(Lang::En);
            EXPECT_EQ(typePin(QStringLiteral("9999"), true).toStdString(), "Wrong PIN. \u20664\u2069 attempts left.");
            typePin(kPin, true);
            ASSERT_TRUE(waitUntil([&] { return scope->session().value().has_value(); }));
            EXPECT_EQ(scope->session().value()->name, QStringLiteral("Amina"));
        }
        TearDown();
    }
}

}  // namespace
}  // namespace vantrel::test
