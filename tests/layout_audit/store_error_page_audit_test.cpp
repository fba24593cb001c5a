// The page a user meets when the store's file cannot be opened, with everything it can show: the
// cause in words, a long path, two other stores of the list (one named in the other script) and
// "Open a store file…" with its line. In each language, as the program shows itself at 1280 × 720
// and at 1024 × 768 (under a window manager, maximised on its screen): nothing cut, outside,
// reordered or unreadable.
//
// VANTREL_SCREENSHOT_DIR=<folder> also saves a picture of each.

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <vector>
#include <sqlite3.h>

#include "app/root/store_error_page.h"
#include "audited_window.h"
#include "core/db/db_errors.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "figure_checks.h"
#include "layout_checks.h"
#include "look_checks.h"
#include "order_checks.h"
#include "reach_checks.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

QStringList findingsOf(QWidget* page) {
    QStringList found;
    using Audit = std::vector<LayoutFinding> (*)(QWidget*);
    for (Audit audit : {auditLayout, auditContrast, auditLook, auditOrder, auditReach, auditFigures})
        for (const LayoutFinding& f : audit(page)) found << f.text();
    return found;
}

}  // namespace

TEST(StoreErrorPageAudit, EveryPieceWholeInEachLanguageAndScreen) {
    QStringList problems;
    for (const QSize size : {QSize(1280, 720), QSize(1024, 768)})
        for (Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
            const QString place = QStringLiteral("%1 %2x%3").arg(langCode(lang)).arg(size.width()).arg(size.height());
            SCOPED_TRACE(place.toStdString());
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            StoreRegistry registry = StoreRegistry::load(folder.filePath(QStringLiteral("stores.json")));
            registry.add(QStringLiteral("Pharmacie Centrale du Zénith El Baraka — dépôt"));
            registry.add(QStringLiteral("صيدلية الزينيث المركزية"));
            // Stores kept deep in a user's documents: the path runs over more than one line.
            const QString stores = folder.filePath(QStringLiteral("Mes documents/Magasins de la famille Benali/Copies du comptoir principal"));
            ASSERT_TRUE(QDir().mkpath(stores));
            StoreHost host(std::move(registry), stores);
            host.setLastLanguage(langCode(lang));
            test::FakePlatformServices platform;
            // No permission: a cause the page says in words, under a path longer than a line.
            const auto error = std::make_exception_ptr(
                db::SqliteException(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"), EACCES));
            auto page = std::make_unique<StoreErrorPage>(host, platform, error);
            ASSERT_TRUE(test::showAsTheProgram(page.get(), size));
            for (const char* shown : {"storeErrorReason", "storeErrorPath", "storeErrorRetry", "storeErrorOthers",
                                      "storeErrorOpenFile", "storeErrorOpenFileNote"}) {
                auto* w = page->findChild<QWidget*>(QString::fromLatin1(shown));
                ASSERT_NE(w, nullptr) << shown;
                EXPECT_TRUE(w->isVisible()) << shown;
            }
            EXPECT_EQ(page->findChildren<QPushButton*>(QStringLiteral("storeErrorOpenStore")).size(), 2);
            // The language and look the page applies are laid out over the next events, later on a
            // busy machine: what is still found once they had their time is a fault.
            QStringList found;
            test::waitUntil([&] { return (found = findingsOf(page.get())).isEmpty(); });
            for (const QString& f : found) problems << place + QStringLiteral(" → ") + f;
            if (const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                page->grab().save(QDir(shots).filePath(QStringLiteral("store-error-page-%1-%2x%3.png")
                                                           .arg(langCode(lang))
                                                           .arg(size.width())
                                                           .arg(size.height())));
            }
        }
    test::useLook(Lang::En);
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " finding(s):\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();
}
