// The program's start-up function, run whole under a temporary HOME: the window shown maximised
// from its first frame, the view torn down before the loop ends, exit code 0 once closed (also
// in the middle of a backup, with a consistent store), 1 with the reason when start-up fails.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/services/auto_backup.h"
#include "core/stores/store_host.h"
#include "runner/main_window.h"
#include "runner/start_up.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "test_paths.h"

namespace vantrel {
namespace {

// HOME pointed at a fresh folder, and the XDG folders that would override it unset.
class TemporaryHome {
public:
    TemporaryHome() {
        for (const char* name : kNames) saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", dir.path().toUtf8());
        for (const char* name : kNames)
            if (qstrcmp(name, "HOME") != 0) qunsetenv(name);
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : saved_) {
            if (value) qputenv(name, *value);
            else qunsetenv(name);
        }
    }
    QTemporaryDir dir;

private:
    static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST(StartUp, ShowsTheWindowMaximisedAndReturnsZeroOnceClosedWithTheViewGoneFirst) {
    TemporaryHome home;
    std::optional<Qt::WindowStates> firstState;
    QString title;
    bool iconSet = false;
    bool viewGone = false;
    std::optional<bool> viewGoneAtQuit;
    QString storeFile;
    QObject context;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &context, [&] { viewGoneAtQuit = viewGone; });
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost& host) {
        firstState = window.firstShownState();
        title = window.windowTitle();
        iconSet = !window.windowIcon().isNull();
        storeFile = host.db().filePath();
        QObject::connect(window.view(), &QObject::destroyed, &context, [&] { viewGone = true; });
        QTimer::singleShot(300, &window, [&window] { window.close(); });
    };
    setAssetDir(QStringLiteral(VANTREL_TEST_DATA "/../../assets"));
    const int code = runVantrel(*qApp, hooks);
    setAssetDir(QString());
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(firstState.has_value());
    EXPECT_TRUE(*firstState & Qt::WindowMaximized);
    EXPECT_EQ(title, QStringLiteral("Vantrel"));
    EXPECT_TRUE(iconSet);
    ASSERT_TRUE(viewGoneAtQuit.has_value());
    EXPECT_TRUE(*viewGoneAtQuit) << "the view is torn down before the loop ends";
    // The store of a first start lives under the temporary home, closed and whole.
    EXPECT_TRUE(storeFile.startsWith(home.dir.path())) << storeFile.toStdString();
    EXPECT_EQ(test::sqliteTool(storeFile, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

TEST(StartUp, ClosingDuringABackupExitsWithZeroAndLeavesAConsistentStore) {
    TemporaryHome home;
    QTemporaryDir backups;
    std::shared_ptr<AutoBackup> backup;
    QString storeFile;
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost& host) {
        storeFile = host.db().filePath();
        host.db().setSetting(QStringLiteral("auto_backup_dir"), backups.path()).waitForFinished();
        backup = std::make_shared<AutoBackup>(host.db(), std::nullopt);
        (void)backup->runIfDue(true);  // under way on the store's worker
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    EXPECT_EQ(test::sqliteTool(storeFile, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // The store closed after its queue: the backup is whole and recorded.
    const QStringList files = QDir(backups.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();
    QFile f(QDir(backups.path()).filePath(files.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).isObject());
    EXPECT_FALSE(test::sqliteTool(storeFile, QStringLiteral("SELECT value FROM settings WHERE key = 'last_backup'")).isEmpty());
}

TEST(StartUp, AFailureBeforeTheWindowExistsGivesOneAndTheReason) {
    TemporaryHome home;
    StartUpHooks hooks;
    hooks.beforeStart = [] { throw std::runtime_error("no place for the store list"); };
    bool started = false;
    hooks.started = [&](MainWindow&, StoreHost&) { started = true; };
    testing::internal::CaptureStderr();
    const int code = runVantrel(*qApp, hooks);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(started);
    EXPECT_NE(err.find("no place for the store list"), std::string::npos) << err;
}

}  // namespace
}  // namespace vantrel
