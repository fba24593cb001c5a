// A number two PCs both issued, as replication brings the second receipt: the notices name it with
// both amounts, once, however often the rows come again.
#include <QLabel>
#include <QPushButton>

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

QJsonObject receiptRecord(const QString& id, const QString& device, int64_t total, int64_t createdAt) {
    return QJsonObject{{QStringLiteral("t"), QStringLiteral("documents")},
                       {QStringLiteral("r"), QJsonObject{{QStringLiteral("id"), id},
                                                         {QStringLiteral("created_at"), qint64(createdAt)},
                                                         {QStringLiteral("updated_at"), qint64(createdAt)},
                                                         {QStringLiteral("device_id"), device},
                                                         {QStringLiteral("kind"), QStringLiteral("receipt")},
                                                         {QStringLiteral("number"), QStringLiteral("TKD-2026-0001")},
                                                         {QStringLiteral("date"), qint64(createdAt)},
                                                         {QStringLiteral("total"), qint64(total)}}}};
}

class NumberClashNoticeTest : public FrameTest {
protected:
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

}  // namespace
