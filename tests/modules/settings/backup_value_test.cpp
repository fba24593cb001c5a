// The backup panel with a store or a file that holds an amount beyond what the program keeps:
// the save and the restore are refused with the value's place, in the user's language.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "report_lines.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/services/backup_service.h"
#include "modules/settings/backup_section.h"
#include "settings_fixture.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

class BackupValueTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        signInAs(QStringLiteral("owner"));
    }
    void exec(const QString& sql) {
        await(db->run([&](db::Session& s) { s.execute(sql); }));
    }
};

// Fault: such a store saved a backup that no restore took back ("SQLite error 1: integer
// overflow"), and that restore said nothing of where the fault was.
TEST_F(BackupValueTest, TheSaveAndTheRestoreNameTheValueOutOfRange) {
    dropStoredBoundGuard(*db);  // as an earlier program left it
    exec(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, total) "
                        "VALUES ('d-1', 1, 1, 'receipt', 'TK-2025-0001', 1, 9223372036854775807)"));
    const QString file = dir.filePath(QStringLiteral("backup.json"));
    platform.files->answer = file;
    open();
    in<QWidget>("data", "backupSection");
    click("backupSave");
    auto* ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    ask->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    const QString place = QStringLiteral("table “") + isolate(QStringLiteral("documents")) + QStringLiteral("”, row ") +
                          isolate(QStringLiteral("1")) + QStringLiteral(", column “") + isolate(QStringLiteral("total")) +
                          QStringLiteral("”");
    const QString saveRefused =
        QStringLiteral("No backup was saved: ") + place +
        QStringLiteral(" holds a value that a restore could not take back. No backup can be saved while this value is "
                       "there: correct it where it was entered, or restore a backup saved before it.");
    ASSERT_TRUE(waitUntil([&] { return toastText() == saveRefused; })) << toastText().toStdString();
    EXPECT_FALSE(QFile::exists(file));
    Toast::current()->dismiss();

    // The file an earlier version wrote of that store: its restore is refused, nothing changes.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format":"vantrel-backup","schema":12,"exported_at":"2025-01-02T03:04:05.678Z","company":null,)"
            R"("tables":{"documents":[{"id":"d-2","created_at":1,"updated_at":1,"kind":"receipt","number":"TK-2","date":1,)"
            R"("total":9223372036854775807}]}})");
    f.close();
    platform.files->openAnswer = file;
    // With VANTREL_SCREENSHOT_DIR set, the refusal is saved as the user sees it, in each language.
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
    for (const char* lang : {"en", "fr", "ar"}) {
        SCOPED_TRACE(lang);
        useLook(langFromCode(QString::fromLatin1(lang)));
        click("backupRestore");
        const QString limit = moneyInText(kMaxStoredMagnitude);
        const QString refused =
            QLatin1String(lang) == QLatin1String("en")
                ? QStringLiteral("This backup cannot be restored: ") + place + QStringLiteral(" holds an amount beyond ") +
                      limit + QStringLiteral(". Nothing was changed.")
            : QLatin1String(lang) == QLatin1String("fr")
                ? QStringLiteral("Cette sauvegarde ne peut pas être restaurée : table « ") + isolate(QStringLiteral("documents")) +
                      QStringLiteral(" », ligne ") + isolate(QStringLiteral("1")) + QStringLiteral(", colonne « ") +
                      isolate(QStringLiteral("total")) + QStringLiteral(" » contient un montant au-delà de ") + limit +
                      QStringLiteral(". Rien n’a été modifié.")
                : QStringLiteral("لا يمكن استرجاع هذه النسخة: الجدول «") + isolate(QStringLiteral("documents")) +
                      QStringLiteral("»، السطر ") + isolate(QStringLiteral("1")) + QStringLiteral("، العمود «") +
                      isolate(QStringLiteral("total")) + QStringLiteral("» يحتوي على مبلغ يتجاوز ") + limit +
                      QStringLiteral(". لم يتغير شيء.");
        ASSERT_TRUE(waitUntil([&] { return toastText() == refused; })) << toastText().toStdString();
        if (!shots.isEmpty()) {
            QApplication::processEvents();
            screen->window()->grab().save(QString::fromUtf8(shots) + QStringLiteral("/backup_refused_%1.png").arg(QLatin1String(lang)));
            ASSERT_TRUE(Toast::current());
            const QPixmap notice = Toast::current()->grab();
            notice.scaled(notice.size() * 2).save(QString::fromUtf8(shots) + QStringLiteral("/backup_refused_notice_%1.png").arg(QLatin1String(lang)));
        }
        if (Toast* t = Toast::current()) t->dismiss();
        EXPECT_EQ(count(QStringLiteral("documents")), 1);
        EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("id = 'd-1'")), 1);
    }
    useLook(Lang::En);
}

// Fault: "Check the data" said "Everything is consistent" of a store whose receipt no backup could
// carry. It names each such value by the place the backup's refusal gives, and what to do.
TEST_F(BackupValueTest, TheCheckNamesTheValueNoBackupCanCarryAndWhatToDo) {
    dropStoredBoundGuard(*db);  // as an earlier program left it
    exec(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, subtotal, total) "
                        "VALUES ('d-1', 1, 1, 'receipt', 'TK-2025-0001', 1, 367800000001020000, 367800000001020000)"));
    open();
    in<QWidget>("data", "dataCare");
    click("dataCheck");
    auto* report = waitDialog(QStringLiteral("dataCheckDialog"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(checkDone(report));
    QStringList lines;
    for (QLabel* l : report->findChildren<QLabel*>(QStringLiteral("dataCheckLine"))) lines << l->text();
    const auto place = [](const char* column) {
        return QStringLiteral("table “") + isolate(QStringLiteral("documents")) + QStringLiteral("”, row ") +
               isolate(QStringLiteral("1")) + QStringLiteral(", column “") + isolate(QString::fromLatin1(column)) +
               QStringLiteral("”");
    };
    const QString beyond = QStringLiteral(" holds an amount beyond ") + moneyInText(kMaxStoredMagnitude) + QStringLiteral(".");
    EXPECT_EQ(lines, (QStringList{place("subtotal") + beyond, place("total") + beyond,
                                  QStringLiteral("No backup can be saved while this value is there: correct it where it "
                                                 "was entered, or restore a backup saved before it.")}));
    report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
}

}  // namespace
}  // namespace vantrel::test
