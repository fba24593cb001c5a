// The activity screen on a real store: readable actions with their user and details under the
// right chips, the warning mark, names of inactive users, and local times.
#include <QListView>
#include <QPushButton>

#include "app/widgets/filter_chips.h"
#include "back_office_fixture.h"
#include "core/services/activity_log.h"
#include "modules/activity/activity_model.h"
#include "modules/activity/activity_screen.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

// Each test writes rows straight to the store, then reads them back through an ActivityScreen's
// model by row index, newest first; the last test calls ActivityLog directly instead. The screen
// fills after it is opened, so tests wait for the row count or a first title before reading other
// rows.
class ActivityTest : public BackOfficeTest {
protected:
    // `at` is in seconds since the epoch and decides the row's place in the list, so tests pass
    // falling values to get the order they wrote. `entityId` matters only where a title names a
    // document; the default "x" stands for no real row.
    void audit(const QString& entity, const QString& action, std::optional<QString> userId = {},
               std::optional<QString> details = {}, int64_t at = 1000, const QString& entityId = QStringLiteral("x")) {
        // The counter lives as long as the process, so ids run on as a-1, a-2 and so on across
        // tests and never repeat within a run.
        static int n = 0;
        std::vector<std::pair<QString, db::SqlValue>> cols{{"id", QStringLiteral("a-%1").arg(++n)},
                                                           {"entity", entity},
                                                           {"entity_id", entityId},
                                                           {"action", action}};
        // A missing user or details leaves the column out of the insert. Details given as an empty
        // string are still written, which is a different case for the subtitle.
        if (userId) cols.push_back({"user_id", *userId});
        if (details) cols.push_back({"details", *details});
        const db::Statement st = rowInsert("audit_log", cols, at);
        await(db->run([st](db::Session& s) {
            s.execute(st.sql, st.binds);
            // The insert is raw SQL, so the changed table is named by hand.
            s.announce({QStringLiteral("audit_log")});
            return 0;
        }));
    }
    // Reads the rows the model shows now, so after a chip is clicked it gives just that chip's
    // rows. It does not wait.
    QStringList titles(ActivityScreen* a) {
        QStringList out;
        for (int r = 0; r < a->model()->rowCount(); ++r) out << a->model()->titleAt(r);
        return out;
    }
};

TEST_F(ActivityTest, LabelsChipsUsersAndTimes) {
    const db::User cashier = signInAs("cashier", "Samir");
    // Inactive is not deleted: the subtitles below still expect "Samir". The name goes only once
    // deleted_at is set, at the end of this test.
    await(db->execute("UPDATE users SET active = 0 WHERE id = ?", {cashier.id}));  // inactive since
    // 2025-12-31 23:59 UTC, shown in Algiers time.
    const int64_t newYearsEve = QDateTime(QDate(2025, 12, 31), QTime(23, 59), Qt::UTC).toSecsSinceEpoch();
    // A 2025 time is far above the 900 to 500 of the rows that follow, so this row is row 0 and
    // the list keeps the order of these calls.
    audit("cart", "remove", cashier.id, QString("Entry mistake"), newYearsEve);
    audit("user", "wrong_pin", {}, {}, 900);
    audit("payment", "1 500 DA", cashier.id, {}, 800);
    audit("product", "create", cashier.id, QString(""), 700);
    audit("user", "recovery_failed", {}, {}, 600);
    audit("stock", "remove", {}, {}, 500);
    auto* a = open(new ActivityScreen(scope.get()));
    ASSERT_TRUE(waitUntil([&] { return a->model()->rowCount() == 6; }));
    ActivityModel* m = a->model();
    // A title depends on entity and action together: "remove" on a cart has a label, while
    // "remove" on stock shows the raw action. The payment's action is itself the text to show.
    EXPECT_EQ(titles(a), QStringList({"Item removed from cart", "Wrong PIN", "1 500 DA", "create", "recovery_failed",
                                      "remove"}));
    // The name is waited for apart from the row count, since a row can be listed before its user's
    // name is known.
    ASSERT_TRUE(waitUntil([&] { return m->subtitleAt(0) == "Samir · Entry mistake"; }));
    // Algiers is one hour ahead of UTC, so 23:59 on 31 December becomes 00:59 on 1 January: the
    // day and the year both turn over.
    EXPECT_EQ(m->timeAt(0), "01/01 00:59");
    EXPECT_EQ(m->subtitleAt(1), "");
    EXPECT_EQ(m->subtitleAt(3), "Samir");  // empty details left out
    EXPECT_FALSE(m->isWarningAt(0));
    EXPECT_TRUE(m->isWarningAt(1));
    EXPECT_TRUE(m->isWarningAt(4));
    screenshots("activity");

    // The titles are read right after the click, so the filter has to act at once on rows already
    // loaded. The product and stock rows appear under none of chips 1 to 3.
    QTest::mouseClick(a->chips()->chip(3), Qt::LeftButton);  // Cart
    EXPECT_EQ(titles(a), QStringList({"Item removed from cart"}));
    QTest::mouseClick(a->chips()->chip(2), Qt::LeftButton);  // Sales
    EXPECT_EQ(titles(a), QStringList({"1 500 DA"}));
    QTest::mouseClick(a->chips()->chip(1), Qt::LeftButton);  // Users
    EXPECT_EQ(titles(a), QStringList({"Wrong PIN", "recovery_failed"}));
    QTest::mouseClick(a->chips()->chip(1), Qt::LeftButton);  // chosen again: stays
    EXPECT_EQ(a->chips()->current(), 1);

    // A user deleted since shows no name.
    await(db->run([id = cashier.id](db::Session& s) {
        s.execute("UPDATE users SET deleted_at = 5 WHERE id = ?", {id});
        // The screen is already open here, and it has to drop the name without being reopened.
        s.announce({QStringLiteral("users")});
        return 0;
    }));
    // Back to the chip that shows all rows, so row 0 is the cart removal again and not the newest
    // row under "Users".
    QTest::mouseClick(a->chips()->chip(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m->subtitleAt(0) == "Entry mistake"; }));
}

// The answers about old credit notes that named no sale read in words, under "Sales", in every
// language (they showed their keys).
TEST_F(ActivityTest, TheAnswersAboutOldCreditNotesReadInWords) {
    const db::User manager = signInAs("manager", "Omar");
    // With no details and an entity id that matches no document, there are no numbers to name, so
    // the general wording is expected.
    audit("document", "credit_note_linked", manager.id, {}, 900);
    audit("document", "credit_note_not_for_sale", manager.id, {}, 800);
    auto* a = open(new ActivityScreen(scope.get()));
    ASSERT_TRUE(waitUntil([&] { return a->model()->rowCount() == 2; }));
    QTest::mouseClick(a->chips()->chip(2), Qt::LeftButton);  // Sales
    EXPECT_EQ(titles(a), QStringList({"Credit note tied to a sale", "Credit note not made for this sale"}));
    const struct {
        Lang lang;
        QStringList words;
    } langs[] = {{Lang::Ar, {"ربط مرتجع ببيع", "مرتجع لم يصدر لهذا البيع"}},
                 {Lang::Fr, {"Avoir lié à une vente", "Avoir non fait pour cette vente"}}};
    for (const auto& [lang, words] : langs) {
        QStringList said;
        // The label is asked for in each language directly, so the look of the open screen stays
        // as it is.
        for (int r = 0; r < a->model()->rowCount(); ++r) said << activityLabel(L(lang), a->model()->rowAt(r));
        EXPECT_EQ(said, words);
    }
}

// An answer names the credit note and the sale by their numbers, and who approved it; never the
// sale's internal id. Fault: "Avoir lié à une vente · Owen Hart · 01a2804e-830c-…".
TEST_F(ActivityTest, AnAnswerAboutAnOldCreditNoteNamesItAndItsSaleByTheirNumbers) {
    const db::User manager = signInAs("manager", "Owen Hart");
    await(db->run([](db::Session& s) {
        // The ids differ only in their last digit, so a title that picked the wrong document would
        // show a wrong number.
        for (const auto& [id, kind, number] : {std::tuple{"01a2804e-830c-7000", "receipt", "TK-2026-0001"},
                                               std::tuple{"01a2804e-830c-7001", "receipt", "TK-2026-0002"},
                                               std::tuple{"01a2804e-830c-7002", "credit_note", "AV-2026-0003"}}) {
            const db::Statement st = rowInsert("documents", {{"id", QString::fromLatin1(id)},
                                                             {"kind", QString::fromLatin1(kind)},
                                                             {"number", QString::fromLatin1(number)},
                                                             {"date", int64_t{100}},
                                                             {"status", QStringLiteral("final")}});
            s.execute(st.sql, st.binds);
        }
        return 0;
    }));
    // The entity id is the credit note and the details hold the sale's id. Both answers concern
    // the same note; the one written second has the later time, 950 against 900, and so comes
    // first.
    audit("document", "credit_note_not_for_sale", manager.id, QString("01a2804e-830c-7001"), 900, "01a2804e-830c-7002");
    audit("document", "credit_note_linked", manager.id, QString("01a2804e-830c-7000"), 950, "01a2804e-830c-7002");
    auto* a = open(new ActivityScreen(scope.get()));
    ActivityModel* m = a->model();
    const QString av3 = isolate(QStringLiteral("AV-2026-0003")), tk1 = isolate(QStringLiteral("TK-2026-0001")),
                  tk2 = isolate(QStringLiteral("TK-2026-0002"));
    // The wait includes the full title, as the numbers come from another table than the rows.
    ASSERT_TRUE(waitUntil([&] {
        return m->rowCount() == 2 && m->titleAt(0) == QStringLiteral("Credit note ") + av3 + QStringLiteral(" tied to sale ") + tk1;
    }));
    EXPECT_EQ(m->titleAt(1), QStringLiteral("Credit note ") + av3 + QStringLiteral(" not made for sale ") + tk2);
    // The details are used up by the title here, so the subtitle is the name alone, with no
    // separator or id after it.
    ASSERT_TRUE(waitUntil([&] { return m->subtitleAt(0) == QStringLiteral("Owen Hart"); }));
    EXPECT_EQ(m->subtitleAt(1), QStringLiteral("Owen Hart"));
    const struct {
        Lang lang;
        QStringList words;
    } langs[] = {{Lang::Ar, {QStringLiteral("ربط المرتجع ") + av3 + QStringLiteral(" بالبيع ") + tk1,
                             QStringLiteral("المرتجع ") + av3 + QStringLiteral(" لم يصدر للبيع ") + tk2}},
                 {Lang::Fr, {QStringLiteral("Avoir ") + av3 + QStringLiteral(" lié à la vente ") + tk1,
                             QStringLiteral("Avoir ") + av3 + QStringLiteral(" non fait pour la vente ") + tk2}}};
    for (const auto& [lang, words] : langs) {
        // The language changes with the screen open and the titles are read at once, so they must
        // follow the current language rather than the one in use when the rows were loaded.
        useLook(lang);
        EXPECT_EQ((QStringList{m->titleAt(0), m->titleAt(1)}), words);
    }
    // English is put back, the language the other tests' expected titles are written in.
    useLook(Lang::En);
}

TEST_F(ActivityTest, NoRowsShowTheEmptyStateUnderEveryChip) {
    auto* a = open(new ActivityScreen(scope.get()));
    for (int chip = 0; chip < 4; ++chip) {
        QTest::mouseClick(a->chips()->chip(chip), Qt::LeftButton);
        // Checked with no wait after each click: a chip with nothing under it must show the empty
        // state too, not just the full list.
        EXPECT_TRUE(a->showsEmptyState());
    }
}

TEST_F(ActivityTest, OnlyTheFiveHundredNewestAreRead) {
    await(db->run([](db::Session& s) {
        for (int i = 0; i < 520; ++i) {
            const db::Statement st = rowInsert("audit_log", {{"id", QStringLiteral("r%1").arg(i)},
                                                             {"entity", QStringLiteral("user")},
                                                             {"entity_id", QStringLiteral("x")},
                                                             {"action", QStringLiteral("n%1").arg(i)}},
                                               1000 + i);
            // Times run from 1000 to 1519, one per row, so the order is settled by time alone.
            s.execute(st.sql, st.binds);
        }
        return 0;
    }));
    const auto rows = await(db->run([](db::Session& s) { return ActivityLog::newestIn(s); }));
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.front().action, "n519");
    // 520 rows less the 500 read leaves out n0 to n19, so the oldest one kept is n20.
    EXPECT_EQ(rows.back().action, "n20");
    // The index walks the newest rows instead of sorting the whole log.
    const QString plan = sqlite("EXPLAIN QUERY PLAN SELECT * FROM audit_log ORDER BY created_at DESC, rowid DESC LIMIT 500");
    EXPECT_TRUE(plan.contains("idx_audit_created")) << plan.toStdString();
    // SQLite reports a temporary B-tree when it has to sort for ORDER BY. Index entries end with
    // the rowid, so an index on created_at can also give the rowid order among equal times.
    EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
}

}  // namespace
}  // namespace vantrel
