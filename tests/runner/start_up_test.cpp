// The program's start-up function, run whole under a temporary HOME: the window shown maximised
// from its first frame, the view torn down before the loop ends, exit code 0 once closed (also
// in the middle of a backup, with a consistent store), 1 with the reason when start-up fails.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <optional>

#include "app/root/store_app.h"
#include "app/theme/ui_language.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/services/auto_backup.h"
#include "core/stores/store_host.h"
#include "l10n/shell_texts.h"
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

// The connection of another program to a store file, holding its write lock until released.
class HeldStore {
public:
    explicit HeldStore(const QString& file) {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldStore() { release(); }
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Whether a widget named `name` was ever shown, anywhere in the program.
class ShownWatch : public QObject {
public:
    explicit ShownWatch(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
    ~ShownWatch() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == name_) seen = true;
        return false;
    }

private:
    QString name_;
};

const QString kNotice = QStringLiteral("storeUpdating");

QLabel* visibleNotice(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>(kNotice))
        if (label->isVisible()) return label;
    return nullptr;
}

// The store a first start opens, in the temporary home's Documents folder.
QString defaultStoreFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(StoreRegistry::defaultStoreId + QStringLiteral(".sqlite"));
}

// A store of the previous schema with a sale and the credit note its old button made: the upgrade
// links them. While another program holds the file, the upgrade waits, and the window says what
// is going on; once the store is open the notice is gone and the program goes on as usual.
TEST(StartUp, AnOlderStoreSaysItIsBeingUpdatedWhileItsUpgradeRuns) {
    TemporaryHome home;
    const QString file = defaultStoreFile();
    {
        QFile fixture(QStringLiteral(VANTREL_TEST_DATA "/schema/v13.sql"));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
        const QByteArray sql = fixture.readAll() +
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total) "
            "VALUES ('tk-1', 1, 1, 'receipt', 'TK-2026-0001', 1, 'final', 65000, 65000);"
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total, note) "
            "VALUES ('av-1', 2, 2, 'credit_note', 'AV-2026-0001', 2, 'final', 65000, 65000, 'TK-2026-0001');"
            "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, unit_price, "
            "line_total, position) VALUES ('l-tk', 1, 1, 'tk-1', 'Oil', 1000, 65000, 65000, 0), "
            "('l-av', 2, 2, 'av-1', 'Oil', 1000, 65000, 65000, 0);";
        const int rc = sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    HeldStore held(file);
    ShownWatch watch(kNotice);
    QString said, expected;
    bool opened = false;
    bool goneOnceOpen = false;
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost&) {
        QLabel* notice = nullptr;
        if (test::waitUntil([&] { return (notice = visibleNotice(window)) != nullptr; })) said = notice->text();
        expected = currentL()(texts::storeUpdating);
        held.release();
        auto* root = qobject_cast<StoreApp*>(window.view());
        opened = root && test::waitUntil([&] { return root->app() != nullptr; });
        goneOnceOpen = visibleNotice(window) == nullptr;
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    EXPECT_EQ(said, expected);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(goneOnceOpen);
    EXPECT_EQ(test::sqliteTool(file, QStringLiteral("PRAGMA user_version")), QString::number(db::AppDatabase::schemaVersion));
    EXPECT_EQ(test::sqliteTool(file, QStringLiteral("SELECT sale_id FROM documents WHERE id = 'av-1'")), QStringLiteral("tk-1"));
    EXPECT_TRUE(watch.seen);
}

// A store already at the current version opens without a word of it.
TEST(StartUp, ACurrentStoreOpensWithoutTheUpdateNotice) {
    TemporaryHome home;
    const QString file = defaultStoreFile();
    {
        db::AppDatabase store(StoreRegistry::defaultStoreId, QFileInfo(file).absolutePath());
        test::await(store.setSetting(QStringLiteral("lang"), QStringLiteral("en")));
        test::await(store.close());
    }
    ShownWatch watch(kNotice);
    bool opened = false;
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost&) {
        auto* root = qobject_cast<StoreApp*>(window.view());
        opened = root && test::waitUntil([&] { return root->app() != nullptr; });
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(watch.seen);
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
