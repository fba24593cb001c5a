// The dashboard's overdue-invoices tile on a real store: the eight due first, the customer's
// name or the number, how late in each language, and a settling payment taking a row off.
#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/router/module_table.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "core/db/app_database.h"
#include "modules/documents/overdue_model.h"
#include "modules/documents/overdue_tile.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

class OverdueTileTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("overdue"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded(); }));
    }
    void TearDown() override {
        host.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    // A final invoice that fell due `daysAgo` days (and an hour) ago.
    db::Document addInvoice(const QString& number, int daysAgo, std::optional<QString> partyId = {},
                            int64_t total = 10000) {
        db::DocumentsCompanion rest;
        rest.total = total;
        rest.dueDate = platform.clock.addDays(-daysAgo).addSecs(-3600);  // by the program's clock
        if (partyId) rest.partyId = *partyId;
        return await(db->table<db::DocumentsTable>().insertReturning(
            db::DocumentsCompanion::insert(db::documentKinds::invoice, number, rest)));
    }

    OverdueTile* openTile() {
        host = std::make_unique<QWidget>();
        auto* tile = qobject_cast<OverdueTile*>(findModule(QStringLiteral("sales"))->dashboardTile(scope.get(), host.get()));
        auto* layout = new QVBoxLayout(host.get());
        layout->addWidget(tile);
        layout->addStretch(1);
        host->resize(480, 700);
        host->show();
        return tile;
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<QWidget> host;
};

TEST_F(OverdueTileTest, ListsTheEightDueFirstAndDropsAnInvoiceOncePaid) {
    const db::Party karim = await(db->table<db::PartiesTable>().insertReturning(
        db::PartiesCompanion::insert(db::partyKinds::customer, "Karim")));
    // Nine overdue invoices, FA-9 the latest due; FA-1 to a customer, the rest without one.
    for (int i = 1; i <= 9; ++i) {
        addInvoice(QStringLiteral("FA-%1").arg(i), 20 - i, i == 1 ? std::optional<QString>(karim.id) : std::nullopt);
    }
    OverdueTile* tile = openTile();
    ASSERT_NE(tile, nullptr);
    OverdueModel* model = tile->model();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 8 && model->titleAt(0) == "Karim"; }));
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ(tile->title(), "Overdue invoices");
    for (int r = 0; r < 8; ++r) EXPECT_EQ(model->overdueAt(r).document.number, QStringLiteral("FA-%1").arg(r + 1));
    EXPECT_EQ(model->titleAt(1), "FA-2");  // no customer: the number
    EXPECT_EQ(model->partyNameAt(0), QStringLiteral("Karim"));
    EXPECT_FALSE(model->partyNameAt(1).has_value());
    const QString lri = QStringLiteral("\u2066"), pdi = QStringLiteral("\u2069");
    EXPECT_EQ(model->lineAt(0), lri + "FA-1" + pdi + " · 19 days late");
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(tile->title(), "Factures en retard");
    EXPECT_EQ(model->lineAt(0), lri + "FA-1" + pdi + " · 19 j de retard");
    applyLanguage(Lang::Ar);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->lineAt(0), lri + "FA-1" + pdi + QStringLiteral(" · متأخرة ") + lri + "19" + pdi +
                                    QStringLiteral(" يوما"));

    // With VANTREL_SCREENSHOT_DIR set, saved in Arabic and French to be looked at by eye.
    if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        const QString out = QString::fromLocal8Bit(dir);
        QDir().mkpath(out);
        QCoreApplication::processEvents();
        EXPECT_TRUE(host->grab().save(out + QStringLiteral("/overdue-ar.png")));
        applyLanguage(Lang::Fr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(host->grab().save(out + QStringLiteral("/overdue-fr.png")));
    }

    // Paying FA-1 in full takes it off; FA-9 moves up into the eighth row.
    const db::Document first = model->overdueAt(0).document;
    db::PaymentsCompanion pay;
    pay.documentId = first.id;
    await(db->table<db::PaymentsTable>().insertReturning(db::PaymentsCompanion::insert(first.total, pay)));
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 8 && model->overdueAt(0).document.number == "FA-2"; }));
    EXPECT_EQ(model->overdueAt(7).document.number, "FA-9");
}

TEST_F(OverdueTileTest, WithNothingOverdueTheTileTakesNoRoom) {
    addInvoice("FA-future", -3);  // due in three days
    OverdueTile* tile = openTile();
    ASSERT_NE(tile, nullptr);
    QTest::qWait(200);
    EXPECT_FALSE(tile->isVisible());
    EXPECT_EQ(tile->model()->rowCount(), 0);
    // Without an open store the tile is built and stays hidden.
    QWidget bare;
    QWidget* none = findModule(QStringLiteral("sales"))->dashboardTile(nullptr, &bare);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isVisibleTo(&bare));
}

}  // namespace
}  // namespace vantrel
