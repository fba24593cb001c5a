// A number two PCs both issued, as replication brings the second receipt: the notices name it with
// both amounts, once, however often the rows come again.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../frame/frame_fixture.h"
#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "core/money/money_text.h"
#include "core/sync/sync_service.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QJsonObject receiptRecord(const QString& id, const QString& device, int64_t total, int64_t createdAt,
                          const QString& number = QStringLiteral("TKD-2026-0001")) {
    return QJsonObject{{QStringLiteral("t"), QStringLiteral("documents")},
                       {QStringLiteral("r"), QJsonObject{{QStringLiteral("id"), id},
                                                         {QStringLiteral("created_at"), qint64(createdAt)},
                                                         {QStringLiteral("updated_at"), qint64(createdAt)},
                                                         {QStringLiteral("device_id"), device},
                                                         {QStringLiteral("kind"), QStringLiteral("receipt")},
                                                         {QStringLiteral("number"), number},
                                                         {QStringLiteral("date"), qint64(createdAt)},
                                                         {QStringLiteral("total"), qint64(total)}}}};
}

class NumberClashNoticeTest : public FrameTest {
protected:
    QString sentence(const QString& number, int64_t first, int64_t second) {
        return QStringLiteral("The number ") + isolate(number) + QStringLiteral(" was issued on two PCs of the shop: ") +
               isolate(formatMoney(first)) + QStringLiteral(" and ") + isolate(formatMoney(second)) + QStringLiteral(".");
    }
    QStringList shownSentences() {
        QStringList out;
        auto* sheet = showNotices(scope.get(), nullptr);
        for (auto* row : sheet->findChildren<QPushButton*>(QStringLiteral("notice_numberClash")))
            out << row->findChild<QLabel*>(QStringLiteral("noticeText"))->text();
        sheet->close();
        return out;
    }
};

TEST_F(NumberClashNoticeTest, TheSecondReceiptOfANumberIsToldOnceWithBothAmounts) {
    scope->signIn(addUser(QStringLiteral("Amina"), QStringLiteral("owner")));
    auto& model = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return model.notices().isLoaded(); }));
    sync::SyncService replication(*db);
    await(replication.ensureSetup());

    // The first receipt arrives alone: nothing to say.
    await(replication.apply({receiptRecord(QStringLiteral("r-c3"), QStringLiteral("c3"), 11000, 1765792800)}, false));
    EXPECT_TRUE(shownSentences().isEmpty());

    // Another PC's receipt of the same number, and later the same rows once more.
    const QString expected = QStringLiteral("The number ") + isolate(QStringLiteral("TKD-2026-0001")) +
                             QStringLiteral(" was issued on two PCs of the shop: ") + isolate(formatMoney(11000)) +
                             QStringLiteral(" and ") + isolate(formatMoney(11100)) + QStringLiteral(".");
    await(replication.apply({receiptRecord(QStringLiteral("r-c4"), QStringLiteral("c4"), 11100, 1765792801)}, false));
    ASSERT_TRUE(waitUntil([&] { return shownSentences() == QStringList{expected}; }))
        << shownSentences().join(QLatin1Char('\n')).toStdString();
    await(replication.apply({receiptRecord(QStringLiteral("r-c3"), QStringLiteral("c3"), 11000, 1765792800),
                             receiptRecord(QStringLiteral("r-c4"), QStringLiteral("c4"), 11100, 1765792801)},
                            false));
    EXPECT_EQ(shownSentences(), QStringList{expected});
}

TEST_F(NumberClashNoticeTest, HandledTakesANumberOffThisPcUntilAnotherReceiptOfItArrives) {
    scope->signIn(addUser(QStringLiteral("Amina"), QStringLiteral("owner")));
    auto& model = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return model.notices().isLoaded(); }));
    sync::SyncService replication(*db);
    await(replication.ensureSetup());

    // Two numbers issued twice: one by two PCs, one by the same PC again after a restore.
    const QString restored = QStringLiteral("TKB-2026-0001");
    await(replication.apply({receiptRecord(QStringLiteral("r-c3"), QStringLiteral("c3"), 11000, 1765792800),
                             receiptRecord(QStringLiteral("r-c4"), QStringLiteral("c4"), 11100, 1765792801),
                             receiptRecord(QStringLiteral("r-b1"), QStringLiteral("c2"), 31000, 1765792802, restored),
                             receiptRecord(QStringLiteral("r-b2"), QStringLiteral("c2"), 40000, 1765792900, restored)},
                            false));
    const QString twoPcs = sentence(QStringLiteral("TKD-2026-0001"), 11000, 11100);
    const QString samePc = sentence(restored, 31000, 40000);
    ASSERT_TRUE(waitUntil([&] {
        const QStringList shown = shownSentences();
        return shown.size() == 2 && shown.contains(twoPcs) && shown.contains(samePc);
    })) << shownSentences().join(QLatin1Char('\n')).toStdString();

    if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty()) {
        auto* shown = showNotices(scope.get(), nullptr);
        shown->resize(1248, 400);
        for (Lang lang : {Lang::Fr, Lang::Ar}) {
            useLook(lang);
            QTest::qWait(300);
            shown->window()->grab().save(QString::fromUtf8(shots) + QStringLiteral("/notice-number-clash-%1.png")
                                                                         .arg(lang == Lang::Fr ? QStringLiteral("fr")
                                                                                               : QStringLiteral("ar")));
        }
        useLook(Lang::En);
        shown->close();
    }

    // The user clicks "Handled" on the one of the restored PC: it leaves the sheet and the list
    // on this PC.
    auto* sheet = showNotices(scope.get(), nullptr);
    sheet->resize(1248, 400);
    QPushButton* handled = nullptr;
    for (QPushButton* row : sheet->findChildren<QPushButton*>(QStringLiteral("notice_numberClash")))
        if (row->findChild<QLabel*>(QStringLiteral("noticeText"))->text() == samePc)
            handled = row->findChild<QPushButton*>(QStringLiteral("noticeHandled"));
    ASSERT_TRUE(handled);
    EXPECT_EQ(handled->text(), QStringLiteral("Handled"));
    QTest::mouseClick(handled, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return model.notices().value().size() == 1; }));
    sheet->close();
    EXPECT_EQ(shownSentences(), QStringList{twoPcs});

    // The same rows coming again change nothing; a third receipt of the number is news.
    await(replication.apply({receiptRecord(QStringLiteral("r-b1"), QStringLiteral("c2"), 31000, 1765792802, restored),
                             receiptRecord(QStringLiteral("r-b2"), QStringLiteral("c2"), 40000, 1765792900, restored)},
                            false));
    EXPECT_EQ(shownSentences(), QStringList{twoPcs});
    await(replication.apply({receiptRecord(QStringLiteral("r-b3"), QStringLiteral("c5"), 5000, 1765793000, restored)},
                            false));
    ASSERT_TRUE(waitUntil([&] { return shownSentences().size() == 2; }));
    EXPECT_TRUE(shownSentences().contains(twoPcs));
}

}  // namespace
