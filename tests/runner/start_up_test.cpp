// The program's start-up function, run whole under a temporary HOME: the window shown maximised
// from its first frame, the view torn down before the loop ends, exit code 0 once closed (also
// in the middle of a backup, with a consistent store), 1 with the reason when start-up fails.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <optional>

#include "app/root/frame_pages.h"
#include "app/root/store_app.h"
#include "app/root/store_error_page.h"
#include "app/widgets/toast.h"
#include "app/sales/payment_dialog.h"
#include "core/db/session.h"
#include "core/services/shop_service.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"
#include "app/theme/ui_language.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/services/auto_backup.h"
#include "core/stores/store_registry.h"
#include "core/stores/store_host.h"
#include "l10n/letter_wait_texts.h"
#include "l10n/shell_texts.h"
#include "runner/main_window.h"
#include "runner/start_up.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/temporary_home.h"
#include "support/without_file_rights.h"
#include "support/test_support.h"
#include "test_paths.h"

namespace vantrel {
namespace {

using test::TemporaryHome;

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

// A store of the previous schema at `file`, with `rows` written in it.
void writeOlderStore(const QString& file, const QByteArray& rows) {
    QFile fixture(QStringLiteral(VANTREL_TEST_DATA "/schema/v13.sql"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
    const QByteArray sql = fixture.readAll() + rows;
    const int rc = sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK);
}

// A store of the previous schema with a sale and the credit note its old button made: the upgrade
// links them. While another program holds the file, the upgrade waits, and the window says what
// is going on; once the store is open the notice is gone and the program goes on as usual.
TEST(StartUp, AnOlderStoreSaysItIsBeingUpdatedWhileItsUpgradeRuns) {
    TemporaryHome home;
    const QString file = defaultStoreFile();
    ASSERT_NO_FATAL_FAILURE(writeOlderStore(
        file, "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total) "
              "VALUES ('tk-1', 1, 1, 'receipt', 'TK-2026-0001', 1, 'final', 65000, 65000);"
              "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total, note) "
              "VALUES ('av-1', 2, 2, 'credit_note', 'AV-2026-0001', 2, 'final', 65000, 65000, 'TK-2026-0001');"
              "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, unit_price, "
              "line_total, position) VALUES ('l-tk', 1, 1, 'tk-1', 'Oil', 1000, 65000, 65000, 0), "
              "('l-av', 2, 2, 'av-1', 'Oil', 1000, 65000, 65000, 0);"));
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

// What is wrong with `label` as it shows in `window` now: cut by its own room (a wrapped line
// lower than its lines, a line narrower than its text) or by what holds it; none when whole.
QStringList cutIn(const QLabel* label, const QWidget& window) {
    QStringList out;
    const QString name = QStringLiteral("\"") + label->text() + QStringLiteral("\"");
    if (label->wordWrap() ? label->height() < label->heightForWidth(label->width()) : label->width() < label->sizeHint().width())
        out << name + QStringLiteral(" needs %1x%2, has %3x%4")
                          .arg(label->sizeHint().width())
                          .arg(label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height())
                          .arg(label->width())
                          .arg(label->height());
    if (label->visibleRegion() != QRegion(label->rect()) ||
        !window.rect().contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())))
        out << name + QStringLiteral(" is cut by what holds it");
    return out;
}

// A store set to Arabic, French or English, upgraded as the program starts: the notice speaks the
// store's language, the one the program will start in (it spoke the language the program happened
// to show before, Arabic at a start), and each of its lines is whole in the window, and on a page
// of 1280 × 720 and of 1024 × 768 (the second line was clipped, "Do not close the program" could
// not be read).
TEST(StartUp, TheUpdateNoticeSpeaksTheStoresLanguageWhole) {
    for (const char* code : {"fr", "en", "ar"}) {
        SCOPED_TRACE(code);
        const Lang lang = langFromCode(QString::fromLatin1(code));
        TemporaryHome home;
        const QString file = defaultStoreFile();
        ASSERT_NO_FATAL_FAILURE(writeOlderStore(
            file, QByteArray("INSERT INTO settings (key, value, updated_at) VALUES ('lang', '") + code + "', 1);"));
        HeldStore held(file);
        QStringList said;
        QStringList problems;
        const auto look = [&](QWidget& shown, const QString& where) {
            QLabel* title = nullptr;
            if (!test::waitUntil([&] { return (title = visibleNotice(shown)) != nullptr; })) {
                problems << where + QStringLiteral(": no notice");
                return;
            }
            const QList<QLabel*> lines = title->parentWidget()->findChildren<QLabel*>();
            const auto cuts = [&] {
                QStringList out;
                for (const QLabel* line : lines) out << cutIn(line, shown);
                return out;
            };
            // Once its layout has settled.
            test::waitUntil([&] { return cuts().isEmpty(); });
            for (const QString& cut : cuts()) problems << where + QStringLiteral(": ") + cut;
            for (const QLabel* line : lines)
                if (said.size() < 2) said << line->text();
            // What the owner sees, to look at by eye.
            const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
            if (!folder.isEmpty() && QDir().mkpath(folder))
                shown.grab().save(QStringLiteral("%1/update-notice-%2-%3.png").arg(folder, where, QLatin1String(code)));
        };
        StartUpHooks hooks;
        hooks.started = [&](MainWindow& window, StoreHost& host) {
            look(window, QStringLiteral("window"));
            // The same page at the sizes of the counter's screens, while the update still waits.
            for (const QSize size : {QSize(1280, 720), QSize(1024, 768)}) {
                std::unique_ptr<QWidget> page(makeOpeningPage(host.db(), nullptr));
                page->resize(size);
                page->show();
                look(*page, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
            }
            held.release();
            auto* root = qobject_cast<StoreApp*>(window.view());
            EXPECT_TRUE(root && test::waitUntil([&] { return root->app() != nullptr; }));
            window.close();
        };
        EXPECT_EQ(runVantrel(*qApp, hooks), 0);
        const L l(lang);
        EXPECT_EQ(said.join(QLatin1Char('\n')).toStdString(),
                  (l(texts::storeUpdating) + QLatin1Char('\n') + l(texts::storeUpdatingHelp)).toStdString());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(test::sqliteTool(file, QStringLiteral("PRAGMA user_version")), QString::number(db::AppDatabase::schemaVersion));
    }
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

// A lock file as this program writes one, but of a program no longer running.
QByteArray lockOfADeadProgram() {
    QTemporaryDir dir;
    QByteArray contents;
    {
        QLockFile lock(dir.filePath(QStringLiteral("probe.lock")));
        EXPECT_TRUE(lock.tryLock(0));
        QFile written(dir.filePath(QStringLiteral("probe.lock")));
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        contents = written.readAll();
    }
    // The first line is the process id: one above any the system hands out.
    return QByteArrayLiteral("999999999") + contents.mid(contents.indexOf('\n'));
}

// Fault: a program killed during a join left "<store id>.joining" (a whole copy of the other shop,
// its pairing settings included) in the Documents folder for good. At start no join of this
// program runs: every join copy goes, unless another running program holds it (its join's lock).
// Nothing else goes: not a file of another name in a copy's folder (which then stays), not a link
// named like a copy nor what it leads to, not a file of that name, not a folder of another name.
TEST(StartUp, AJoinCopyLeftByAProgramThatDiedIsTakenAwayAndNothingElse) {
    TemporaryHome home;
    const QDir documents(QFileInfo(defaultStoreFile()).absolutePath());
    const auto put = [](const QString& path, const QByteArray& bytes = "x") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString id = StoreRegistry::defaultStoreId;
    // The copy a killed join left: the store file with its journal files, and its lock naming a
    // program that is no longer running.
    const QString left = documents.filePath(id + QStringLiteral(".joining"));
    {
        db::AppDatabase copy(id, left);
        test::await(copy.setSetting(QStringLiteral("sync_code"), QStringLiteral("K7M2P9QX")));
        test::await(copy.close());
    }
    ASSERT_TRUE(put(QDir(left).filePath(id + QStringLiteral(".sqlite-wal"))));
    ASSERT_TRUE(put(QDir(left).filePath(QStringLiteral("join.lock")), lockOfADeadProgram()));
    // A copy of another store of the list, with a file no join makes: the copy goes, the rest stays.
    const QString mixed = documents.filePath(QStringLiteral("store_1a2b3c4d.joining"));
    ASSERT_TRUE(put(QDir(mixed).filePath(QStringLiteral("store_1a2b3c4d.sqlite"))));
    ASSERT_TRUE(put(QDir(mixed).filePath(QStringLiteral("notes.txt"))));
    // The copy of a join running now in another program.
    const QString live = documents.filePath(QStringLiteral("running.joining"));
    ASSERT_TRUE(put(QDir(live).filePath(QStringLiteral("running.sqlite"))));
    QLockFile held(QDir(live).filePath(QStringLiteral("join.lock")));
    held.setStaleLockTime(0);
    ASSERT_TRUE(held.tryLock(0));
    // A link named like a copy, to a folder of the user's holding a file of a copy's name.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(put(QDir(elsewhere.path()).filePath(QStringLiteral("linked.sqlite"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), documents.filePath(QStringLiteral("linked.joining"))));
    // A file named like a copy, and folders of other names.
    ASSERT_TRUE(put(documents.filePath(QStringLiteral("plain.joining"))));
    ASSERT_TRUE(put(documents.filePath(QStringLiteral("Shop papers.joining/Shop papers.sqlite"))));
    ASSERT_TRUE(put(documents.filePath(id + QStringLiteral(".joining.old/") + id + QStringLiteral(".sqlite"))));

    QStringList atStart;
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost&) {
        atStart = documents.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);

    EXPECT_FALSE(atStart.contains(id + QStringLiteral(".joining"))) << atStart.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(left));
    const auto files = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(files(mixed), "notes.txt");
    EXPECT_EQ(files(live), "join.lock running.sqlite");
    EXPECT_TRUE(QFileInfo(documents.filePath(QStringLiteral("linked.joining"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("linked.sqlite"))));
    EXPECT_TRUE(QFileInfo(documents.filePath(QStringLiteral("plain.joining"))).isFile());
    EXPECT_TRUE(QFileInfo::exists(documents.filePath(QStringLiteral("Shop papers.joining/Shop papers.sqlite"))));
    EXPECT_TRUE(QFileInfo::exists(documents.filePath(id + QStringLiteral(".joining.old/") + id + QStringLiteral(".sqlite"))));
    // The store itself is untouched by it and opens as usual.
    EXPECT_EQ(test::sqliteTool(defaultStoreFile(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A store file that cannot be read: the window says so with the cause in the user's language,
// never in SQLite's words ("file is not a database").
TEST(StartUp, AStoreThatCannotBeReadSaysWhyInTheUsersLanguage) {
    TemporaryHome home;
    {
        QFile damaged(defaultStoreFile());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        ASSERT_EQ(damaged.write(QByteArray(8192, 'v')), 8192);
    }
    QString reason;
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost&) {
        QLabel* shown = nullptr;
        test::waitUntil([&] { return (shown = window.findChild<QLabel*>(QStringLiteral("storeErrorReason"))) != nullptr; });
        if (shown) reason = shown->text();
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    // Arabic, the language of a store that could not be read.
    EXPECT_EQ(reason.toStdString(), "السبب: القرص أو الملف تالف أو تتعذر قراءته.");
}

// Fault: a store file this user may not read ("unable to open database file") showed "SQLite error
// 14: unable to open database file" inside the Arabic page. It is told as access not allowed, in
// the user's language, and nothing of SQLite's words is on the page.
TEST(StartUp, AStoreTheUserMayNotReadSaysAccessIsNotAllowed) {
    TemporaryHome home;
    {
        db::AppDatabase made(StoreRegistry::defaultStoreId, QFileInfo(defaultStoreFile()).absolutePath());
        test::await(made.setSetting(QStringLiteral("company_name"), QStringLiteral("Épicerie Amina")));
        test::await(made.close());
    }
    ASSERT_TRUE(QFile::setPermissions(defaultStoreFile(), QFileDevice::Permissions()));
    QString reason;
    QStringList shown;
    {
        const test::WithoutFileRights asAShopsUser;
        if (QFile unreadable(defaultStoreFile()); unreadable.open(QIODevice::ReadOnly)) {
            QFile::setPermissions(defaultStoreFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            GTEST_SKIP() << "a file taken away from its owner can still be read here";
        }
        StartUpHooks hooks;
        hooks.started = [&](MainWindow& window, StoreHost&) {
            QLabel* said = nullptr;
            test::waitUntil([&] { return (said = window.findChild<QLabel*>(QStringLiteral("storeErrorReason"))) != nullptr; });
            if (said) reason = said->text();
            for (QLabel* label : window.findChildren<QLabel*>()) shown << label->text();
            window.close();
        };
        EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    }
    QFile::setPermissions(defaultStoreFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(reason.toStdString(), "السبب: الوصول غير مسموح به (لا توجد صلاحية، أو القرص أو الملف للقراءة فقط).");
    for (const QString& text : shown) EXPECT_FALSE(text.contains(QStringLiteral("SQLite"))) << text.toStdString();
}

// A shop with two stores in the Documents folder: "Épicerie Amina" (the default store, in French)
// and "Annexe", whose file is written by `annexe` (damaged, or a store later made unreadable).
struct TwoStores {
    static inline const QString annexe = QStringLiteral("store_0badf00d");
    TwoStores(const QString& current, const std::function<void(const QString& file)>& makeAnnexe) {
        // The names the program gives itself, under which it finds its list.
        QApplication::setApplicationName(QStringLiteral("Vantrel"));
        QApplication::setOrganizationName(QStringLiteral("Vantrel"));
        documents = QFileInfo(defaultStoreFile()).absolutePath();
        {
            db::AppDatabase amina(StoreRegistry::defaultStoreId, documents);
            test::await(amina.setSetting(QStringLiteral("company_name"), QStringLiteral("Épicerie Amina")));
            test::await(amina.setSetting(QStringLiteral("lang"), QStringLiteral("fr")));
            test::await(amina.close());
        }
        makeAnnexe(QDir(documents).filePath(annexe + QStringLiteral(".sqlite")));
        StoreRegistry list;
        list.stores = {{StoreRegistry::defaultStoreId, QStringLiteral("Épicerie Amina")}, {annexe, QStringLiteral("Annexe")}};
        list.current = current;
        list.file = StoreRegistry::defaultFile();
        list.save();
    }
    // The store the next start opens, as the list says.
    static QString startsWith() { return StoreRegistry::load().current; }
    QString documents;
};

void damaged(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(QByteArray(8192, 'v')), 8192);
}

// A shown T of the window, other than `before` (one replaced, still waiting for its deletion).
template <class T>
T* shownIn(QWidget& window, const T* before = nullptr) {
    T* found = nullptr;
    test::waitUntil([&] {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible() && w != before) found = w;
        return found != nullptr;
    });
    return found;
}

// What the page of a store that cannot be opened shows, for the checks.
struct PageSeen {
    QString title, store, reason, retry, others, openFile, openFileNote;
    QStringList otherStores;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool programLook = false;
};
PageSeen seen(StoreErrorPage& page) {
    PageSeen s;
    const auto text = [&page](const char* name) {
        auto* w = page.findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* label = qobject_cast<QLabel*>(w)) return label->isVisible() ? label->text() : QString();
        if (auto* button = qobject_cast<QPushButton*>(w)) return button->isVisible() ? button->text() : QString();
        return QString();
    };
    s.title = text("storeErrorTitle");
    s.store = text("storeErrorStore");
    s.reason = text("storeErrorReason");
    s.retry = text("storeErrorRetry");
    s.others = text("storeErrorOthers");
    s.openFile = text("storeErrorOpenFile");
    s.openFileNote = text("storeErrorOpenFileNote");
    for (QPushButton* b : page.findChildren<QPushButton*>(QStringLiteral("storeErrorOpenStore"))) s.otherStores << b->text();
    s.direction = page.layoutDirection();
    s.programLook = !qApp->styleSheet().isEmpty();
    return s;
}

// Fault: a store that could not be opened stayed the current store of the list, so every start
// landed on its page, which offered nothing but its file's path. Now the page offers "Try again"
// and the other stores, and the next start opens the last store that did open. The page speaks
// the language last shown on this PC (French here), in the program's look.
TEST(StartUp, AStoreThatCannotBeOpenedIsNeverTheOneTheNextStartOpens) {
    TemporaryHome home;
    TwoStores shop(StoreRegistry::defaultStoreId, damaged);
    std::optional<PageSeen> page;
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost& host) {
        // The shop opens in French; the owner opens the annex from the store list.
        if (!shownIn<VantrelApp>(window)) {
            window.close();
            return;
        }
        host.switchTo(TwoStores::annexe);
        if (auto* shown = shownIn<StoreErrorPage>(window)) page = seen(*shown);
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->title.toStdString(), "Impossible d'ouvrir le magasin");
    EXPECT_EQ(page->direction, Qt::LeftToRight);
    EXPECT_EQ(page->store.toStdString(), "Annexe");
    EXPECT_EQ(page->reason.toStdString(), "Cause : le disque ou le fichier est endommagé ou illisible.");
    EXPECT_EQ(page->retry.toStdString(), "Réessayer");
    EXPECT_EQ(page->others.toStdString(), "Autres magasins");
    EXPECT_EQ(page->otherStores.join(u'|').toStdString(), "Épicerie Amina");
    EXPECT_EQ(page->openFile.toStdString(), "Ouvrir un fichier de magasin…");
    EXPECT_EQ(page->openFileNote.toStdString(),
              "La copie s'ouvre comme le magasin de ce PC ; pour travailler avec les autres PC du magasin, "
              "rejoignez le magasin.");
    EXPECT_EQ(TwoStores::startsWith().toStdString(), "vantrel");

    // The next start opens the shop; from there the annex's page again, and the shop from its list.
    QString landedOn, openedFromThePage;
    hooks.started = [&](MainWindow& window, StoreHost& host) {
        VantrelApp* first = shownIn<VantrelApp>(window);
        if (first) landedOn = host.registry().current;
        host.switchTo(TwoStores::annexe);
        auto* shown = shownIn<StoreErrorPage>(window);
        auto* other = shown ? shown->findChild<QPushButton*>(QStringLiteral("storeErrorOpenStore")) : nullptr;
        if (other) {
            QTest::mouseClick(other, Qt::LeftButton);
            if (shownIn<VantrelApp>(window, first)) openedFromThePage = host.registry().current;
        }
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    EXPECT_EQ(landedOn.toStdString(), "vantrel");
    EXPECT_EQ(openedFromThePage.toStdString(), "vantrel");
    EXPECT_EQ(TwoStores::startsWith().toStdString(), "vantrel");
}

// A store the user may not read, which the list names as the one to open (left so by an earlier
// version): the page speaks the system's language (Arabic here, from right to left) in the
// program's look, "Try again" says the same while the file stays unreadable, and opens the store
// once the user may read it again; the next start opens it.
TEST(StartUp, TryAgainOpensAStoreOnceTheUserMayReadItAgain) {
    TemporaryHome home;
    QString annexeFile;
    TwoStores shop(TwoStores::annexe, [&](const QString& file) {
        annexeFile = file;
        db::AppDatabase annexe(TwoStores::annexe, QFileInfo(file).absolutePath());
        test::await(annexe.setSetting(QStringLiteral("company_name"), QStringLiteral("Annexe")));
        test::await(annexe.close());
    });
    ASSERT_TRUE(QFile::setPermissions(annexeFile, QFileDevice::Permissions()));
    qApp->setStyleSheet(QString());  // no look of an earlier test
    std::optional<PageSeen> first, again;
    QString opened, told;
    {
        const test::WithoutFileRights asAShopsUser;
        if (QFile unreadable(annexeFile); unreadable.open(QIODevice::ReadOnly)) {
            QFile::setPermissions(annexeFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            GTEST_SKIP() << "a file taken away from its owner can still be read here";
        }
        StartUpHooks hooks;
        hooks.started = [&](MainWindow& window, StoreHost& host) {
            StoreErrorPage* shown = shownIn<StoreErrorPage>(window);
            if (!shown) {
                window.close();
                return;
            }
            first = seen(*shown);
            QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("storeErrorRetry")), Qt::LeftButton);
            shown = shownIn<StoreErrorPage>(window, shown);  // a page of the new try
            if (!shown) {
                window.close();
                return;
            }
            again = seen(*shown);
            if (test::waitUntil([] { return Toast::current() != nullptr; })) told = Toast::current()->message();
            QFile::setPermissions(annexeFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("storeErrorRetry")), Qt::LeftButton);
            if (shownIn<VantrelApp>(window)) opened = host.registry().current;
            window.close();
        };
        EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    }
    QFile::setPermissions(annexeFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->title.toStdString(), "تعذر فتح المحل");
    EXPECT_EQ(first->direction, Qt::RightToLeft);
    EXPECT_TRUE(first->programLook);
    EXPECT_EQ(first->store.toStdString(), "Annexe");
    EXPECT_EQ(first->reason.toStdString(), "السبب: الوصول غير مسموح به (لا توجد صلاحية، أو القرص أو الملف للقراءة فقط).");
    EXPECT_EQ(first->retry.toStdString(), "إعادة المحاولة");
    EXPECT_EQ(first->otherStores.join(u'|').toStdString(), "Épicerie Amina");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->reason.toStdString(), first->reason.toStdString());
    EXPECT_EQ(told.toStdString(), "ما زال فتح المحل متعذرًا.");
    EXPECT_EQ(opened.toStdString(), "store_0badf00d");
    EXPECT_EQ(TwoStores::startsWith().toStdString(), "store_0badf00d");
}

// "Open a store file…" on the page: a file that is no store says so and adds nothing; a store file
// (brought on a stick) is added to the list under its business's name and opened, the file itself
// left as it was. The file is the shop's main PC's: the store opened is this PC's own, with a device
// id of its own and no part in the shop's exchange, so it never answers the network as the main PC.
TEST(StartUp, AStoreFileOpenedFromThePageIsAddedAndOpened) {
    TemporaryHome home;
    TwoStores shop(TwoStores::annexe, damaged);
    QTemporaryDir stick;
    const QString notAStore = stick.filePath(QStringLiteral("notes.sqlite"));
    {
        QFile f(notAStore);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("shopping list");
    }
    const QString brought = stick.filePath(QStringLiteral("depot.sqlite"));
    {
        db::AppDatabase depot(QStringLiteral("depot"), stick.path());
        test::await(depot.setSetting(QStringLiteral("company_name"), QStringLiteral("Dépôt Nord")));
        test::await(depot.setSetting(QStringLiteral("device_id"), QStringLiteral("pc-a")));
        test::await(depot.setSetting(QStringLiteral("sync_role"), QStringLiteral("hub")));
        test::await(depot.setSetting(QStringLiteral("sync_code"), QStringLiteral("731405")));
        test::await(depot.close());
    }
    const QString broughtDump = test::sqliteTool(brought, QStringLiteral(".dump"));
    test::FakePlatformServices platform;
    QString refused, opened, openedName;
    std::size_t storesAfterRefusal = 0;
    StartUpHooks hooks;
    hooks.platform = &platform;
    hooks.started = [&](MainWindow& window, StoreHost& host) {
        auto* shown = shownIn<StoreErrorPage>(window);
        if (!shown) {
            window.close();
            return;
        }
        platform.files->openAnswer = notAStore;
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("storeErrorOpenFile")), Qt::LeftButton);
        if (test::waitUntil([&] { return Toast::current() != nullptr; })) refused = Toast::current()->message();
        storesAfterRefusal = host.registry().stores.size();
        if (Toast::current()) Toast::current()->dismiss();
        platform.files->openAnswer = brought;
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("storeErrorOpenFile")), Qt::LeftButton);
        if (shownIn<VantrelApp>(window)) {
            opened = host.registry().current;
            openedName = host.current().name;
        }
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    EXPECT_EQ(refused.toStdString(),
              "تعذّر فتح ملف المحل: القرص أو الملف تالف أو تتعذر قراءته. لم يُضَف شيء.");
    EXPECT_EQ(storesAfterRefusal, 2u);
    EXPECT_TRUE(opened.startsWith(QStringLiteral("store_"))) << opened.toStdString();
    EXPECT_EQ(openedName.toStdString(), "Dépôt Nord");
    const StoreRegistry list = StoreRegistry::load();
    ASSERT_EQ(list.stores.size(), 3u);
    EXPECT_EQ(list.stores.back().name.toStdString(), "Dépôt Nord");
    EXPECT_EQ(list.current.toStdString(), opened.toStdString());
    EXPECT_EQ(test::sqliteTool(QDir(shop.documents).filePath(opened + QStringLiteral(".sqlite")),
                               QStringLiteral("SELECT value FROM settings WHERE key = 'company_name'")),
              QStringLiteral("Dépôt Nord"));
    EXPECT_EQ(test::sqliteTool(QDir(shop.documents).filePath(opened + QStringLiteral(".sqlite")),
                               QStringLiteral("SELECT key FROM settings WHERE key IN ('sync_role', 'sync_code') "
                                              "OR (key = 'device_id' AND value IN ('pc-a', ''))")),
              QString());
    EXPECT_EQ(test::sqliteTool(brought, QStringLiteral(".dump")), broughtDump);  // the brought file is as it was
}

// What a cashier meets at the till of a store that waits for its letter: the one line shown there,
// and what F12 says for the milk scanned (whether it asked for money).
struct TillOfAWaitingStore {
    QString line, refused;
    bool paymentAsked = false;
};

// The one user's card on the sign-in page, `pin` typed, Enter; then at the till the line read, the
// milk (6130000000017) scanned and F12 pressed.
TillOfAWaitingStore signInScanMilkAndPay(MainWindow& window, const QString& pin) {
    TillOfAWaitingStore seen;
    QAbstractButton* card = nullptr;
    test::waitUntil([&] {
        for (QAbstractButton* b : window.findChildren<QAbstractButton*>(QStringLiteral("userCard")))
            if (b->isVisible()) card = b;
        return card != nullptr;
    });
    if (card) {
        QTest::mouseClick(card, Qt::LeftButton);
        QDialog* dialog = nullptr;
        test::waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("pinDialog") && w->isVisible()) dialog = qobject_cast<QDialog*>(w);
            return dialog != nullptr;
        });
        if (auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("pinField")) : nullptr) {
            field->setFocus();
            QTest::keyClicks(field, pin);
            QTest::keyClick(field, Qt::Key_Return);
        }
    }
    QLabel* notice = nullptr;
    test::waitUntil([&] {
        for (QLabel* l : window.findChildren<QLabel*>(QStringLiteral("letterWaitNotice")))
            if (l->isVisible()) notice = l;
        return notice != nullptr;
    });
    if (notice) seen.line = notice->text();
    // The milk scanned, and paid for anyway.
    auto* till = shownIn<PosScreen>(window);
    window.activateWindow();
    if (till && test::waitUntil([&] { return till->productModel()->rowCount() > 0; }) &&
        QTest::qWaitForWindowActive(&window)) {
        till->productArea()->setFocus();
        for (QChar c : QStringLiteral("6130000000017"))
            QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        test::waitUntil([&] { return !till->cartPanel()->rows().isEmpty(); });
        QTest::keyClick(window.windowHandle(), Qt::Key_F12);  // Pay: said at once, no money asked for
        if (test::waitUntil([] { return Toast::current() != nullptr; })) seen.refused = Toast::current()->message();
        if (auto* pay = qobject_cast<PaymentDialog*>(QApplication::activeModalWidget())) {
            seen.paymentAsked = true;
            pay->reject();
        }
    }
    return seen;
}

// A client's store file (B's, brought on a stick) opened from the page: the store opened holds the
// shop's data, and the till says in one line, in the store's language, that it sells nothing
// until it has joined the shop; a sale is refused with the same words and nothing is numbered.
TEST(StartUp, AClientsStoreFileOpenedFromThePageSaysAtTheTillThatItSellsNothingUntilItJoined) {
    TemporaryHome home;
    TwoStores shop(TwoStores::annexe, damaged);
    QTemporaryDir stick;
    const QString brought = stick.filePath(QStringLiteral("caisse-2.sqlite"));
    {
        db::AppDatabase caisse(QStringLiteral("caisse-2"), stick.path());
        test::await(ShopService(caisse, QStringLiteral("pc-b"))
                        .setup(QStringLiteral("Épicerie Amina"), QStringLiteral("fr"), QStringLiteral("Amina"),
                               QStringLiteral("4826"), QStringLiteral("shop")));
        test::await(caisse.transaction([](db::Session& s) {
            for (const auto& [key, value] : {std::pair{"device_id", "pc-b"}, {"number_suffix", "B"}, {"sync_role", "device"},
                                             {"sync_host", "192.168.1.10"}, {"sync_code", "482913"},
                                             {"number_letter_B", "pc-b"}, {"tour_done", "1"}})
                s.setSetting(QString::fromLatin1(key), QString::fromLatin1(value));
        }));
        db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Lait"));
        milk.price = 12000;
        milk.barcode = QStringLiteral("6130000000017");
        test::await(ShopService(caisse, QStringLiteral("pc-b")).saveProduct(milk, 50000));
        test::await(caisse.close());
    }
    test::FakePlatformServices platform;
    TillOfAWaitingStore seen;
    QString opened;
    StartUpHooks hooks;
    hooks.platform = &platform;
    hooks.started = [&](MainWindow& window, StoreHost& host) {
        auto* page = shownIn<StoreErrorPage>(window);
        if (!page) {
            window.close();
            return;
        }
        platform.files->openAnswer = brought;
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("storeErrorOpenFile")), Qt::LeftButton);
        seen = signInScanMilkAndPay(window, QStringLiteral("4826"));
        opened = host.registry().current;
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    EXPECT_TRUE(opened.startsWith(QStringLiteral("store_"))) << opened.toStdString();
    const QString copyLine = QStringLiteral(
        "Ce magasin est la copie d'un PC d'un magasin : rejoignez le magasin (Données et synchronisation) pour vendre "
        "et compter la caisse ici.");
    EXPECT_EQ(seen.line.toStdString(), copyLine.toStdString());
    EXPECT_EQ(seen.refused.toStdString(), copyLine.toStdString());
    EXPECT_FALSE(seen.paymentAsked);
    const QString store = QDir(shop.documents).filePath(opened + QStringLiteral(".sqlite"));
    EXPECT_EQ(test::sqliteTool(store, QStringLiteral("SELECT COUNT(*) FROM documents")), QStringLiteral("0"));
    EXPECT_EQ(test::sqliteTool(store, QStringLiteral("SELECT value FROM settings WHERE key = 'shop_copy'")), QStringLiteral("pc-b"));
}

// Fault: on release 3d56b72, OB's store file was opened on OD and "Connect to the main PC" chosen
// there (that release wrote the letter B at once); the main PC was never reached. OD started on
// this version: no line at the till, nothing waited, and OD sold TKB-2026-0002 while OB sold its
// own. Started now on the file that release left (tests/data/letter_store), the store asks for B
// instead of numbering under it: the till says it waits for its letter from the main PC, F12 says
// the same before asking for money, and nothing is numbered.
TEST(StartUp, AStoreAnEarlierReleaseLeftNumberingUnderALetterItWroteItselfWaitsAtTheTill) {
    TemporaryHome home;
    TwoStores shop(TwoStores::annexe, [](const QString& file) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_TEST_DATA "/letter_store/od-3d56b72.sqlite"), file));
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        // Amina has already seen the tour on that PC, so that it stands in nobody's way.
        test::sqliteTool(file, QStringLiteral("INSERT INTO settings (key, value, updated_at) VALUES ('tour_done', '1', 0)"));
    });
    const QString store = QDir(shop.documents).filePath(TwoStores::annexe + QStringLiteral(".sqlite"));
    const QString documents = test::sqliteTool(store, QStringLiteral("SELECT COUNT(*) FROM documents"));
    TillOfAWaitingStore seen;
    StartUpHooks hooks;
    hooks.started = [&](MainWindow& window, StoreHost&) {
        seen = signInScanMilkAndPay(window, QStringLiteral("2468"));
        window.close();
    };
    EXPECT_EQ(runVantrel(*qApp, hooks), 0);
    const QString waits = L(Lang::Ar)(texts::waitsForMainPcLetter);  // the language OB's file was left in
    EXPECT_EQ(seen.line.toStdString(), waits.toStdString());
    EXPECT_EQ(seen.refused.toStdString(), waits.toStdString());
    EXPECT_FALSE(seen.paymentAsked);
    EXPECT_EQ(test::sqliteTool(store, QStringLiteral("SELECT COUNT(*) FROM documents")), documents);
    EXPECT_EQ(test::sqliteTool(store, QStringLiteral("SELECT COUNT(*) FROM sequences WHERE series LIKE '%B'")), QStringLiteral("0"));
    EXPECT_EQ(test::sqliteTool(store, QStringLiteral("SELECT key || '=' || value FROM settings WHERE key IN "
                                                     "('number_suffix', 'letter_asked') ORDER BY key")),
              QStringLiteral("letter_asked=B"));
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
