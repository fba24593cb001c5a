// A sale cancelled on this PC (the shop's main PC) while another PC of the shop, not yet synced,
// takes goods back from it: once the other PC syncs, this PC's notices tell it once, naming the
// sale, the credit note and what to do; "Handled" takes it off this PC's list only.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../frame/frame_fixture.h"
#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "core/services/document_service.h"
#include "core/services/return_cases.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class ReturnCaseNoticeTest : public FrameTest {
protected:
    QStringList shownSentences() {
        QStringList out;
        auto* sheet = showNotices(scope.get(), nullptr);
        for (auto* row : sheet->findChildren<QPushButton*>(QStringLiteral("notice_returnCase")))
            out << row->findChild<QLabel*>(QStringLiteral("noticeText"))->text();
        sheet->close();
        return out;
    }
};

TEST_F(ReturnCaseNoticeTest, AReturnFromASaleCancelledHereIsToldOnceAfterTheSyncAndCanBeMarkedHandled) {
    scope->signIn(addUser(QStringLiteral("Amina"), QStringLiteral("owner")));
    auto& model = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return model.notices().isLoaded(); }));

    sync::SyncService hubSide(*db);
    await(hubSide.ensureSetup());
    sync::SyncServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    sync::SyncServer server(hubSide, kSyncCode, options);
    await(server.start());
    db::AppDatabase otherDb(QStringLiteral("other-pc"), dir.path());
    await(otherDb.setSetting(QStringLiteral("number_suffix"), QStringLiteral("B")));
    sync::SyncService otherSide(otherDb);
    await(otherSide.ensureSetup());
    const auto exchange = [&] {
        await(otherSide.syncWith(QStringLiteral("127.0.0.1:") + QString::number(server.port()), kSyncCode), 30000);
    };

    // A sale of 900,00 DA in cash here, known to the other PC.
    ShopService shop(*db, QStringLiteral("pc-main"));
    db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Cadenas"));
    c.price = 90000;
    const QString productId = await(shop.saveProduct(c, 20000));
    const db::Product padlock = *await(db->run([productId](db::Session& s) { return s.products().byId(productId); }));
    Sale sale;
    sale.cart = {CartLine{padlock, 1000, padlock.price, 0}};
    const db::Document sold = await(shop.checkout(sale));
    exchange();

    // Within one sync interval: cancelled here, returned there. Replication keeps the later version
    // of a row to the second: the cancel comes a second after the sale, as a cashier's would.
    QTest::qWait(1100);
    await(DocumentService(*db, QStringLiteral("pc-main")).cancel(sold.id, std::nullopt));
    DocumentService there(otherDb, QStringLiteral("pc-b"));
    const auto lines = await(there.linesOf(sold.id));
    ASSERT_EQ(lines.size(), 1u);
    const db::Document back =
        await(there.creditNoteForReturn(sold.id, {{lines[0].id, 1000}}, QStringLiteral("cash"), std::nullopt, false))
            .document;
    EXPECT_TRUE(shownSentences().isEmpty());

    exchange();
    const QString expected = QStringLiteral("Sale ") + isolate(sold.number) +
                             QStringLiteral(" was cancelled on one PC while credit note ") + isolate(back.number) +
                             QStringLiteral(" took goods back from it on another. Cancel ") + isolate(back.number) +
                             QStringLiteral(": its goods and money came back twice.");
    ASSERT_TRUE(waitUntil([&] { return shownSentences() == QStringList{expected}; }))
        << shownSentences().join(QLatin1Char('\n')).toStdString();
    exchange();
    EXPECT_EQ(shownSentences(), QStringList{expected}) << "told once, however often the PCs sync";
    if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
        for (const auto& [lang, name] : {std::pair{Lang::Fr, "fr"}, std::pair{Lang::Ar, "ar"}}) {
            useLook(lang);
            auto* shown = showNotices(scope.get(), nullptr);
            shown->resize(1248, 400);
            shown->show();
            QTest::qWait(100);
            shown->grab().save(QString::fromUtf8(shots) + QStringLiteral("/notice_return_conflict_%1.png").arg(QLatin1String(name)));
            shown->close();
        }
        useLook(Lang::En);
    }

    // The shop settled it: "Handled" takes it off this PC's notices, for good.
    auto* sheet = showNotices(scope.get(), nullptr);
    sheet->resize(1248, 400);
    sheet->show();
    auto* row = sheet->findChild<QPushButton*>(QStringLiteral("notice_returnCase"));
    ASSERT_TRUE(row);
    auto* handled = row->findChild<QPushButton*>(QStringLiteral("noticeHandled"));
    ASSERT_TRUE(handled);
    EXPECT_EQ(handled->text(), QStringLiteral("Handled"));
    QTest::mouseClick(handled, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] {
        for (const Notice& n : model.notices().value())
            if (n.key.startsWith(QLatin1String("returnCase:"))) return false;
        return true;
    }));
    sheet->close();
    exchange();
    EXPECT_TRUE(shownSentences().isEmpty());

    // The other PC still tells it until it is marked handled there.
    const auto stillThere = await(otherDb.run([](db::Session& s) {
        const std::vector<ReturnCase> found = returnCasesIn(s, std::nullopt);
        return unhandledReturnCases(ReturnCases(found.cbegin(), found.cend()),
                                    s.setting(QString::fromLatin1(returnCasesHandledKey)));
    }));
    ASSERT_EQ(stillThere.size(), 1);
    EXPECT_EQ(stillThere[0].creditNotes, QStringList{back.number});
    await(otherDb.close());
}

}  // namespace
