// A number that several documents carry, as replication brings the second receipt: the notices
// name it with how many documents carry it and their amounts, once, however often the rows come
// again.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../frame/frame_fixture.h"
#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "app/widgets/toast.h"
#include "core/money/money_text.h"
#include "core/sync/sync_service.h"
#include "support/test_support.h"
#include "support/unwritable_store.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Feeds receipts through SyncService::apply, as replication would, and reads the resulting notices
// from the sheet the user sees. receiptRecord builds one incoming row, and ids, devices and times
// are chosen so that a test controls which rows are new, who issued them and which came first. The
// fixture's helpers build the expected English sentence and collect the sentences shown. Each test
// calls ensureSetup before its first apply and waits for the model, since notices follow the
// database with a delay. The last test runs on stores that refuse writes and has its own scope
// instead of the fixture's.
QJsonObject receiptRecord(const QString& id, const QString& device, int64_t total, int64_t createdAt,
                          const QString& number = QStringLiteral("TKD-2026-0001")) {
    // The record names its table under "t" and carries the row under "r". Creation, update and
    // document date share one stamp, so a later createdAt makes a receipt the later one by each of
    // the three.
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
    // Covers two documents, in English. The amounts appear in the order given, so pass the earlier
    // document's first. Number and amounts are wrapped by isolate just as the notice wraps them,
    // or the texts would not compare equal.
    QString sentence(const QString& number, int64_t first, int64_t second) {
        return QStringLiteral("2 documents carry the number ") + isolate(number) + QStringLiteral(": ") +
               isolate(formatMoney(first)) + QStringLiteral(" and ") + isolate(formatMoney(second)) + QStringLiteral(".");
    }
    // Opens a new sheet on each call, reads it and closes it, so it can be polled inside waitUntil
    // and reflects the model at that moment. Rows of other kinds of notice are passed over.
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
    // A second service on the test's own database plays the receiving side; no other PC is needed.
    sync::SyncService replication(*db);
    await(replication.ensureSetup());

    // The first receipt arrives alone: nothing to say.
    await(replication.apply({receiptRecord(QStringLiteral("r-c3"), QStringLiteral("c3"), 11000, 1765792800)}, false));
    EXPECT_TRUE(shownSentences().isEmpty());

    // Another PC's receipt of the same number, and later the same rows once more.
    const QString expected = sentence(QStringLiteral("TKD-2026-0001"), 11000, 11100);
    // Same number but another id and device, stamped one second later, so 11000 is named before
    // 11100.
    await(replication.apply({receiptRecord(QStringLiteral("r-c4"), QStringLiteral("c4"), 11100, 1765792801)}, false));
    // Comparing the whole list, not just looking for the sentence, also proves that the number is
    // told once.
    ASSERT_TRUE(waitUntil([&] { return shownSentences() == QStringList{expected}; }))
        << shownSentences().join(QLatin1Char('\n')).toStdString();
    // Ids and stamps are those already stored, so the batch brings nothing new and the list must
    // stay at one sentence.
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
    // One batch holds both clashes. r-b1 and r-b2 come from the same device, c2, so a clash cannot
    // depend on the devices being different.
    await(replication.apply({receiptRecord(QStringLiteral("r-c3"), QStringLiteral("c3"), 11000, 1765792800),
                             receiptRecord(QStringLiteral("r-c4"), QStringLiteral("c4"), 11100, 1765792801),
                             receiptRecord(QStringLiteral("r-b1"), QStringLiteral("c2"), 31000, 1765792802, restored),
                             receiptRecord(QStringLiteral("r-b2"), QStringLiteral("c2"), 40000, 1765792900, restored)},
                            false));
    const QString twoPcs = sentence(QStringLiteral("TKD-2026-0001"), 11000, 11100);
    const QString samePc = sentence(restored, 31000, 40000);
    // Checks the size and both sentences but not their order, which this test leaves open.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList shown = shownSentences();
        return shown.size() == 2 && shown.contains(twoPcs) && shown.contains(samePc);
    })) << shownSentences().join(QLatin1Char('\n')).toStdString();

    // Runs when the variable names a folder, and saves pictures of the sheet in French and Arabic.
    // One sheet stays open through both languages, and the short wait lets it redraw before it is
    // grabbed.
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
        // English has to be back before the test goes on, as the sentences it compares with are
        // English.
        useLook(Lang::En);
        shown->close();
    }

    // The user clicks "Handled" on the one of the restored PC: it leaves the sheet and the list
    // on this PC.
    auto* sheet = showNotices(scope.get(), nullptr);
    sheet->resize(1248, 400);
    QPushButton* handled = nullptr;
    // Both rows and both buttons share their object names, so the sentence is what picks the row.
    // If none matches, handled stays null and the assertion below stops the test before the click.
    for (QPushButton* row : sheet->findChildren<QPushButton*>(QStringLiteral("notice_numberClash")))
        if (row->findChild<QLabel*>(QStringLiteral("noticeText"))->text() == samePc)
            handled = row->findChild<QPushButton*>(QStringLiteral("noticeHandled"));
    ASSERT_TRUE(handled);
    EXPECT_EQ(handled->text(), QStringLiteral("Handled"));
    QTest::mouseClick(handled, Qt::LeftButton);
    // Counts the whole notice list, not just clashes, so it relies on this store raising no other
    // notice.
    ASSERT_TRUE(waitUntil([&] { return model.notices().value().size() == 1; }));
    sheet->close();
    EXPECT_EQ(shownSentences(), QStringList{twoPcs});

    // The same rows coming again change nothing; a third receipt of the number is news.
    await(replication.apply({receiptRecord(QStringLiteral("r-b1"), QStringLiteral("c2"), 31000, 1765792802, restored),
                             receiptRecord(QStringLiteral("r-b2"), QStringLiteral("c2"), 40000, 1765792900, restored)},
                            false));
    EXPECT_EQ(shownSentences(), QStringList{twoPcs});
    // A new id from a fifth device under the number already handled. What was handled is the set
    // of documents known then, so the number comes back.
    await(replication.apply({receiptRecord(QStringLiteral("r-b3"), QStringLiteral("c5"), 5000, 1765793000, restored)},
                            false));
    ASSERT_TRUE(waitUntil([&] { return shownSentences().size() == 2; }));
    // Only the untouched number is compared by text. The other sentence now speaks of three
    // documents and no longer equals samePc, so the size checked above stands for it.
    EXPECT_TRUE(shownSentences().contains(twoPcs));
}

// Fault: every clash was told as "issued on two PCs of the shop", also when three documents
// carried the number and when one PC had issued it twice (after a restore). The notice says how
// many documents carry it, in each language, with their amounts, the earliest first.
TEST_F(NumberClashNoticeTest, TheNoticeSaysHowManyDocumentsCarryTheNumberInEachLanguage) {
    scope->signIn(addUser(QStringLiteral("Amina"), QStringLiteral("owner")));
    auto& model = NoticesModel::of(scope.get());
    ASSERT_TRUE(waitUntil([&] { return model.notices().isLoaded(); }));
    sync::SyncService replication(*db);
    await(replication.ensureSetup());

    // One document as a device issued it; its id and time are given when the rows are built.
    struct Issued {
        const char* device;
        int64_t total;
    };
    struct Number {
        const char* number;
        std::vector<Issued> documents;  // in the order they were made
    };
    // The three shapes differ in what could be confused: two devices, one device twice, and more
    // than two documents. The number of documents, not of devices, must decide the wording.
    const Number numbers[] = {
        {"TKD-2026-0001", {{"c3", 11000}, {"c4", 11100}}},                // two PCs
        {"TKB-2026-0004", {{"c2", 31000}, {"c2", 40000}}},                // one PC, twice
        {"FAC-2026-0007", {{"c3", 5000}, {"c4", 6000}, {"c5", 7000}}},    // three documents
    };
    QJsonArray rows;
    int64_t at = 1765792800;
    for (const Number& n : numbers)
        for (const Issued& d : n.documents) {
            // Each document gets a second of its own, which also makes its id unique. The first
            // number takes 1765792800 and 1765792801, the next the two after, the last the
            // remaining three. Table order is therefore age order, the order in which the amounts
            // must appear.
            const int64_t stamp = at++;
            rows.append(receiptRecord(QStringLiteral("r-%1").arg(stamp), QString::fromLatin1(d.device), d.total, stamp,
                                      QString::fromLatin1(n.number)));
        }
    await(replication.apply(rows, false));
    // Seven rows make three notices, one for each number.
    ASSERT_TRUE(waitUntil([&] { return model.notices().value().size() == 3; }));

    const auto money = [](int64_t amount) { return isolate(formatMoney(amount)); };
    const auto number = [](const char* n) { return isolate(QString::fromLatin1(n)); };
    struct Case {
        Lang lang;
        QString expected;
    };
    // The wording changes with language and count. Amounts are joined by commas with "and" before
    // the last, French puts a space before the colon, and Arabic uses a dual form without a
    // numeral for two documents but a numeral for three.
    const Case cases[] = {
        {Lang::En, QStringLiteral("2 documents carry the number ") + number("TKD-2026-0001") + QStringLiteral(": ") +
                       money(11000) + QStringLiteral(" and ") + money(11100) + QStringLiteral(".")},
        {Lang::En, QStringLiteral("2 documents carry the number ") + number("TKB-2026-0004") + QStringLiteral(": ") +
                       money(31000) + QStringLiteral(" and ") + money(40000) + QStringLiteral(".")},
        {Lang::En, QStringLiteral("3 documents carry the number ") + number("FAC-2026-0007") + QStringLiteral(": ") +
                       money(5000) + QStringLiteral(", ") + money(6000) + QStringLiteral(" and ") + money(7000) +
                       QStringLiteral(".")},
        {Lang::Fr, QStringLiteral("2 documents portent le numéro ") + number("TKB-2026-0004") + QStringLiteral(" : ") +
                       money(31000) + QStringLiteral(" et ") + money(40000) + QStringLiteral(".")},
        {Lang::Fr, QStringLiteral("3 documents portent le numéro ") + number("FAC-2026-0007") + QStringLiteral(" : ") +
                       money(5000) + QStringLiteral(", ") + money(6000) + QStringLiteral(" et ") + money(7000) +
                       QStringLiteral(".")},
        {Lang::Ar, QStringLiteral("الرقم ") + number("TKD-2026-0001") + QStringLiteral(" تحمله وثيقتان: ") + money(11000) +
                       QStringLiteral(" و") + money(11100) + QStringLiteral(".")},
        {Lang::Ar, QStringLiteral("الرقم ") + number("FAC-2026-0007") + QStringLiteral(" تحمله 3 وثائق: ") + money(5000) +
                       QStringLiteral("، ") + money(6000) + QStringLiteral(" و") + money(7000) + QStringLiteral(".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // The language is set before the sheet opens, so the sheet is built in it.
        useLook(c.lang);
        const QStringList shown = shownSentences();
        EXPECT_TRUE(shown.contains(c.expected)) << shown.join(QLatin1Char('\n')).toStdString();
    }
    useLook(Lang::En);
}

}  // namespace

// Fault: "Handled" on a store that could not be written (its disk full, or mounted read-only) did
// nothing and said nothing. Now it says why in the user's language, the failure is logged, and the
// notice stays listed, as the store still holds it.
TEST(NumberClashNoticeUnwritable, HandledOnAStoreThatCannotBeWrittenSaysWhyAndKeepsTheNotice) {
    for (const UnwritableStore::Case& c : UnwritableStore::cases()) {
        SCOPED_TRACE(UnwritableStore::name(c));
        UnwritableStore store;
        // The clash has to be stored while the database still takes writes, so it goes in through
        // the callback that open runs.
        const bool opened = store.open(c.lang, c.way, [](db::AppDatabase& made) {
            sync::SyncService replication(made);
            await(replication.ensureSetup());
            await(replication.apply({receiptRecord(QStringLiteral("r-c3"), QStringLiteral("c3"), 11000, 1765792800),
                                     receiptRecord(QStringLiteral("r-c4"), QStringLiteral("c4"), 11100, 1765792801)},
                                    false));
        });
        // GTEST_SKIP returns from the test function, so the cases after this one do not run
        // either. The store's own reason is printed.
        if (!opened) GTEST_SKIP() << store.why().toStdString();
        store.scope->signIn(*store.owner());
        auto& model = NoticesModel::of(store.scope.get());
        // Counts by key prefix, so other notices in this store do not disturb the result. Each
        // comparison adds 1 or 0.
        const auto clashes = [&] {
            int n = 0;
            for (const Notice& notice : model.notices().value()) n += notice.key.startsWith(QLatin1String("numberClash:"));
            return n;
        };
        ASSERT_TRUE(waitUntil([&] { return clashes() == 1; }));
        auto* sheet = showNotices(store.scope.get(), nullptr);
        // There is a single clash, so the first button of this name is the right one.
        auto* handled = sheet->findChild<QPushButton*>(QStringLiteral("noticeHandled"));
        ASSERT_NE(handled, nullptr);
        // The expected text depends on why the store refuses the write as well as on the language.
        const QString said = UnwritableStore::notSaved(c.way, c.lang);
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { QTest::mouseClick(handled, Qt::LeftButton); }, said), said);
        EXPECT_TRUE(store.logged(QStringLiteral("marking a notice handled"))) << store.log().toStdString();
        // The write failed, so the number must still be listed: a notice that left the screen
        // would return at the next load.
        EXPECT_EQ(clashes(), 1);
        // Removes the message so that the next case cannot take it for its own.
        if (Toast* t = Toast::current()) t->dismiss();
        delete sheet;  // before the store it shows
    }
}
