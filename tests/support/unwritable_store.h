#pragma once
// A store that cannot be written, as a shop meets one: set up on a real small file system (owner
// Amina, PIN 2468) in a chosen language, then that disk filled to the last byte or mounted again
// read-only, and the store opened there as the program opens it. What the program logs meanwhile
// is kept, so a test can tell that a failure was logged.
//
//   UnwritableStore store;
//   if (!store.open(Lang::Fr, UnwritableStore::Full)) GTEST_SKIP() << store.why().toStdString();
//   store.scope->signIn(*store.owner());
//   …
//   EXPECT_TRUE(store.logged("writing the setting lang"));

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scope/app_scope.h"
#include "app/widgets/toast.h"
#include "core/db/app_database.h"
#include "core/db/tables/users.h"
#include "core/services/shop_service.h"
#include "l10n/l10n.h"
#include "support/fake_platform_services.h"
#include "support/small_file_system.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

class UnwritableStore {
public:
    enum Way { Full, ReadOnly };
    struct Case {
        Way way;
        Lang lang;
    };

    // The stores a test goes through: each language once, both ways.
    static std::vector<Case> cases() { return {{Full, Lang::Fr}, {ReadOnly, Lang::Ar}, {Full, Lang::En}}; }
    static std::string name(const Case& c) {
        return std::string(c.way == Full ? "full " : "read-only ") + langCode(c.lang).toStdString();
    }

    // What the program says, in `lang`, of a write such a store refused.
    static QString notSaved(Way way, Lang lang) {
        const bool full = way == Full;
        switch (lang) {
        case Lang::Ar:
            return full ? QStringLiteral("حدث خطأ: القرص ممتلئ. لم يُحفظ شيء.")
                        : QStringLiteral("حدث خطأ: الوصول غير مسموح به (لا توجد صلاحية، أو القرص أو الملف للقراءة فقط). "
                                         "لم يُحفظ شيء.");
        case Lang::Fr:
            return full ? QStringLiteral("Une erreur est survenue : le disque est plein. Rien n'a été enregistré.")
                        : QStringLiteral("Une erreur est survenue : l'accès n'est pas autorisé (pas de permission, ou "
                                         "disque ou fichier en lecture seule). Rien n'a été enregistré.");
        case Lang::En: break;
        }
        return full ? QStringLiteral("Something went wrong: the disk is full. Nothing was saved.")
                    : QStringLiteral("Something went wrong: access is not allowed (no permission, or a read-only disk "
                                     "or file). Nothing was saved.");
    }

    // Dismisses the notice on screen, runs `click`, and waits for the error notice `expected`;
    // gives the notice then shown ("(nothing said)" without one).
    static QString noticeAfter(const std::function<void()>& click, const QString& expected) {
        if (Toast* shown = Toast::current()) shown->dismiss();
        click();
        waitUntil([&] { return Toast::current() && Toast::current()->message() == expected; });
        if (!Toast::current()) return QStringLiteral("(nothing said)");
        return Toast::current()->isError() ? Toast::current()->message() : QStringLiteral("(not an error notice)");
    }

    UnwritableStore() { previous() = qInstallMessageHandler(&UnwritableStore::keep); }
    ~UnwritableStore() {
        close();
        qInstallMessageHandler(previous());
        kept().clear();
    }
    UnwritableStore(const UnwritableStore&) = delete;
    UnwritableStore& operator=(const UnwritableStore&) = delete;

    // Sets the store up in `lang` (`before` adds what the test needs while it can still be written),
    // makes its disk unwritable the `way` asked and opens it with the look of `lang`. False, with
    // why(), where this machine cannot mount a small file system or make it read-only.
    bool open(Lang lang, Way way, const std::function<void(db::AppDatabase&)>& before = {}) {
        close();
        disk_ = std::make_unique<SmallFileSystem>(4096);
        if (!disk_->mounted()) {
            why_ = disk_->why();
            return false;
        }
        folder_ = QFileInfo(disk_->filePath(QStringLiteral("x"))).absolutePath();
        {
            db::AppDatabase made(QStringLiteral("amina"), folder_);
            await(ShopService(made, QStringLiteral("amina-pc"))
                      .setup(QStringLiteral("Épicerie Amina"), langCode(lang), QStringLiteral("Amina"),
                             QStringLiteral("2468"), QStringLiteral("shop")));
            if (before) before(made);
            await(made.close());
        }
        if (way == ReadOnly && !disk_->makeReadOnly()) {
            why_ = QStringLiteral("the small file system cannot be made read-only here");
            return false;
        }
        useLook(lang);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("amina"), folder_);
        scope = std::make_unique<AppScope>(*db, platform);
        if (!waitUntil([&] { return scope->settings().isLoaded() && scope->users().value().size() == 1; })) {
            why_ = QStringLiteral("the store did not open");
            return false;
        }
        if (way == Full) disk_->fill();
        kept().clear();
        return true;
    }

    // The store of `c`, opened as above, with its owner signed in.
    bool openAsOwner(const Case& c) {
        if (!open(c.lang, c.way)) return false;
        scope->signIn(*owner());
        return true;
    }

    // Closes the store and lets its disk go; the look goes back to English.
    void close() {
        scope.reset();
        if (db) await(db->close());
        db.reset();
        disk_.reset();
        useLook(Lang::En);
    }

    std::optional<db::User> owner() const {
        const auto& users = scope->users().value();
        if (users.empty()) return std::nullopt;
        return users.front();
    }

    // The stored value of `key` as the sqlite3 program reads it from the file; "(absent)" without one.
    QString stored(const QString& key) const {
        return sqliteTool(QDir(folder_).filePath(QStringLiteral("amina.sqlite")),
                          QStringLiteral("SELECT coalesce((SELECT value FROM settings WHERE key = '%1'), '(absent)')").arg(key));
    }

    // Whether a warning or worse naming `words` was logged since the store was opened.
    static bool logged(const QString& words) {
        for (const QString& line : kept())
            if (line.contains(words)) return true;
        return false;
    }
    static QString log() { return kept().join(QLatin1Char('\n')); }

    QString why() const { return why_; }

    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;

private:
    static QStringList& kept() {
        static QStringList lines;
        return lines;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    // Kept, and passed on as before (to the terminal).
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) kept() << message;
        if (previous()) previous()(type, context, message);
    }

    std::unique_ptr<SmallFileSystem> disk_;
    QString folder_;
    QString why_;
};

}  // namespace vantrel::test
