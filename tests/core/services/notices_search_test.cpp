// The notices list, its counts and sentences, and the global search's matching.
#include <gtest/gtest.h>

#include "core/db/session.h"
#include "core/services/global_search.h"
#include "core/services/notices.h"
#include "core/services/pharmacy_service.h"
#include "shop_fixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Checks notices and search mostly as plain functions over values built by hand. For notices,
// counts go into buildNotices, which turns them into keyed notices, and noticeSentence words those
// keys in a language. For search, the matching functions run over vectors in memory, and the
// larger tests work out the expected hits with a plain loop or query instead of listing them. The
// document search needs real rows, so its tests use the fixture's store and go through a session.
const QStringList kAllModules{QStringLiteral("pos"), QStringLiteral("sales"), QStringLiteral("expiry")};

// Reduces a list to its keys, so one comparison covers which notices appear, their numbers and
// their order. Route and urgency are not compared this way and need checks of their own.
QStringList keys(const std::vector<Notice>& list) {
    QStringList out;
    for (const Notice& n : list) out << n.key;
    return out;
}

// The id doubles as the name, which lets tests look up stock by a readable id and search by the
// same text. Tracked and active are the defaults, so a product takes part in the low stock count
// unless a test opts out.
db::Product product(const QString& id, int64_t minStock, bool track = true, bool active = true) {
    db::Product p;
    p.id = id;
    p.name = id;
    p.minStock = minStock;
    p.trackStock = track;
    p.active = active;
    return p;
}

// The id is the name here too, so names must differ within a list. A phone left out stays nullopt,
// which is a different case from a phone that is an empty string.
db::Party party(const QString& kind, const QString& name, std::optional<QString> phone = std::nullopt) {
    db::Party p;
    p.id = name;
    p.kind = kind;
    p.name = name;
    p.phone = std::move(phone);
    return p;
}

}  // namespace

// Ages are whole days, rounded down: exactly 7 days gives a notice, 14 days makes it urgent, and
// an hour short of 7 days gives none. A missing date and an unreadable one both become -1, which
// is urgent at once. A shop with no products gets no notice, whatever the date.
TEST(NoticesTest, BackupAgeDecidesTheBackupNotice) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-05-20T12:00:00"), Qt::ISODate);
    struct Case {
        std::optional<QString> lastBackup;
        bool hasProducts;
        std::optional<Notice> expected;
    };
    const auto backup = [](const char* key, bool urgent) {
        return Notice{QStringLiteral("backup"), QString::fromLatin1(key), QStringLiteral("/settings"), urgent};
    };
    const Case cases[] = {
        {QStringLiteral("2024-05-13T12:00:00.000"), true, backup("backup:7", false)},
        {QStringLiteral("2024-05-06T12:00:00.000"), true, backup("backup:14", true)},
        {QStringLiteral("2024-05-14T11:00:00.000"), true, std::nullopt},  // 6 days and 23 hours
        {std::nullopt, true, backup("backup:-1", true)},
        {QStringLiteral("last tuesday"), true, backup("backup:-1", true)},
        {std::nullopt, false, std::nullopt},
        {QStringLiteral("2024-01-01T00:00:00.000"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        NoticeCounts counts;
        // Set apart from the age because it overrides it: the last case is 140 days old, far past
        // the urgent limit, and still expects an empty list.
        counts.hasProducts = c.hasProducts;
        counts.backupAgeDays = backupAgeDays(c.lastBackup, now);
        const auto list = buildNotices(kAllModules, counts);
        if (c.expected) {
            // ASSERT rather than EXPECT, since list[0] on an empty vector is undefined. It ends
            // the test at the first wrong size, and the streamed date tells which case that was.
            ASSERT_EQ(list.size(), 1u) << c.lastBackup.value_or("none").toStdString();
            EXPECT_EQ(list[0], *c.expected);
        } else {
            EXPECT_TRUE(list.empty()) << c.lastBackup.value_or("none").toStdString();
        }
    }
}

// The counts all differ, so a key carrying another kind's number would show up. The order expected
// is a fixed order of kinds, not one by size or urgency. With only the settings module, low stock,
// cheques, backup and update still appear, so those four do not depend on the modules left out.
TEST(NoticesTest, OrderAndModuleConditions) {
    NoticeCounts c;
    c.lowStock = 2;
    c.expiring = 3;
    c.overdue = 4;
    c.cheques = 5;
    c.held = 6;
    c.hasProducts = true;
    c.backupAgeDays = 8;
    c.updateVersion = QStringLiteral("0.2.0");
    EXPECT_EQ(keys(buildNotices(kAllModules, c)),
              (QStringList{"lowStock:2", "expiring:3", "overdue:4", "cheques:5", "held:6", "backup:8", "update:0.2.0"}));
    // Without the modules (no right to see sales, no expiry, no till) those kinds stay out.
    EXPECT_EQ(keys(buildNotices({QStringLiteral("settings")}, c)),
              (QStringList{"lowStock:2", "cheques:5", "backup:8", "update:0.2.0"}));
    // Held sales not counted: no notice of that kind.
    c.held.reset();
    // An unset held count means "not counted", which is why it is optional. The check looks for
    // the exact key that the count of 6 gave above.
    EXPECT_FALSE(keys(buildNotices(kAllModules, c)).contains(QStringLiteral("held:6")));
    EXPECT_TRUE(buildNotices(kAllModules, NoticeCounts{}).empty());
}

TEST(NoticesTest, Counts) {
    // Stock equal to the minimum counts as low: at-min has 5 of 5 and counts, above has 6 of 5 and
    // does not. The untracked and inactive products have 0 in stock, below their minimum of 5, and
    // are still left out.
    const std::vector<db::Product> products{product("at-min", 5), product("above", 5), product("untracked", 5, false),
                                            product("inactive", 5, true, false), product("zero-none", 0)};
    // zero-none is absent on purpose. A product with no level is taken as having 0, and 0 against
    // a minimum of 0 is low, which makes the second of the two counted.
    const QHash<QString, qint64> stock{{"at-min", 5}, {"above", 6}, {"untracked", 0}, {"inactive", 0}};
    EXPECT_EQ(lowStockCount(products, stock), 2);  // at-min, and zero-none with no level

    // The limit of 30 days is inclusive, so 30 counts and 31 does not. A batch 4 days past its
    // date counts as well, since the count has no lower bound.
    std::vector<BatchStatus> batches(3);
    batches[0].daysLeft = 30;
    batches[1].daysLeft = 31;
    batches[2].daysLeft = -4;
    EXPECT_EQ(expiringCount(batches), 2);

    // A fixed instant keeps the limit exact to the second. Here the limit is exclusive, unlike the
    // one for batches: one second short of 72 hours counts, 72 hours sharp does not. cheques[0]
    // keeps its default empty date and counts, as does the one ten days late.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    std::vector<db::Payment> cheques(4);
    cheques[1].dueDate = now.addSecs(72 * 3600 - 1);
    cheques[2].dueDate = now.addSecs(72 * 3600);
    cheques[3].dueDate = now.addDays(-10);
    EXPECT_EQ(chequesSoonCount(cheques, now), 3);  // no date, within 72 h, past due
}

// The sentence is built from the key alone: the part before the colon picks the wording, the rest
// fills it. A count that is no number reads as 0, while an update keeps its version as text. A
// count of 1 uses the same plural wording, and backup:-1 switches to a sentence of its own instead
// of saying "-1 days".
TEST(NoticesTest, Sentences) {
    const L en(Lang::En), fr(Lang::Fr), ar(Lang::Ar);
    EXPECT_EQ(noticeSentence(QStringLiteral("lowStock:3"), en), isolate("3") + " products are low on stock");
    EXPECT_EQ(noticeSentence(QStringLiteral("overdue:2"), fr), isolate("2") + " factures en retard");
    EXPECT_EQ(noticeSentence(QStringLiteral("cheques:x"), en), isolate("0") + " cheques to cash soon");
    EXPECT_EQ(noticeSentence(QStringLiteral("update:1.2.0"), en), "New version " + isolate("1.2.0") + " available");
    EXPECT_EQ(noticeSentence(QStringLiteral("expiring:1"), ar),
              isolate("1") + QString::fromUtf8(" دفعات تنتهي صلاحيتها خلال 30 يوما"));
    EXPECT_EQ(noticeSentence(QStringLiteral("backup:9"), en), isolate("9") + " days without a backup: save your data now");
    EXPECT_EQ(noticeSentence(QStringLiteral("backup:-1"), en), "No backup has been made yet: save your data now");
}

// An order paid on two PCs at once comes first (money to give back), names the order as the floor
// does and both receipts, and leads to the documents when the user may open them.
TEST(NoticesTest, AnOrderPaidTwiceNamesItsPlaceAndBothReceipts) {
    // The table's id and name are separate arguments because an order may hold an id whose name is
    // no longer known. receipts and receiptIds run in parallel, entry by entry, so a change to one
    // needs the same change to the other.
    const auto paid = [](const char* kind, std::optional<QString> table, std::optional<QString> name,
                         std::optional<QString> customer) {
        PaidTwice p;
        p.orderId = QStringLiteral("o-1");
        p.kind = QString::fromLatin1(kind);
        p.tableId = std::move(table);
        p.tableName = std::move(name);
        p.customerName = std::move(customer);
        p.receipts = {QStringLiteral("TK-2026-0007"), QStringLiteral("TKB-2026-0002")};
        p.receiptIds = {QStringLiteral("d-7"), QStringLiteral("d-2")};
        return p;
    };
    NoticeCounts c;
    c.lowStock = 2;
    c.paidTwice = {paid("dine", QStringLiteral("t-3"), QStringLiteral("Table 3"), std::nullopt)};
    const QStringList restaurant{QStringLiteral("tables"), QStringLiteral("sales")};
    const auto list = buildNotices(restaurant, c);
    // The key joins the receipt numbers with a comma, so another pair of receipts gives another
    // key.
    EXPECT_EQ(keys(list), (QStringList{"paidTwice:TK-2026-0007,TKB-2026-0002", "lowStock:2"}));
    EXPECT_TRUE(list[0].urgent);
    // The route follows the modules: with sales open it leads to the documents, and with tables
    // alone, on the next line, to the floor.
    EXPECT_EQ(list[0].route, QStringLiteral("/sales"));
    EXPECT_EQ(buildNotices({QStringLiteral("tables")}, c)[0].route, QStringLiteral("/tables"));
    // kAllModules includes sales but not tables, so it is the missing tables module that drops the
    // notice.
    EXPECT_EQ(keys(buildNotices(kAllModules, c)), (QStringList{"lowStock:2"}));  // no restaurant

    const L en(Lang::En), fr(Lang::Fr), ar(Lang::Ar);
    const QString pair = isolate("TK-2026-0007") + " et " + isolate("TKB-2026-0002");
    struct Case {
        PaidTwice order;
        // A reference, so en, fr and ar must be declared before the cases and outlive them.
        const L& l;
        QString expected;
    };
    // Three receipts charged one item that was ordered twice.
    PaidTwice three = paid("dine", QStringLiteral("t-5"), QStringLiteral("T5"), std::nullopt);
    // A third receipt changes the wording, from "paid on two PCs" to "charged more times than
    // ordered". Both lists grow together to stay in step.
    three.receipts << QStringLiteral("TKC-2026-0001");
    three.receiptIds << QStringLiteral("d-9");
    // The cases cover how the place is named. A table with a name shows the name; a dine order
    // with no table id reads as takeaway; an id without a name ("t-gone") shows a dash; a delivery
    // shows its label and the customer. Receipts are joined by commas with the language's "and"
    // before the last one, which in Arabic is attached to the number that follows.
    const Case cases[] = {
        {three, fr,
         isolate("T5") + QString::fromUtf8(" : les tickets ") + isolate("TK-2026-0007") + ", " +
             isolate("TKB-2026-0002") + " et " + isolate("TKC-2026-0001") +
             QString::fromUtf8(" ont encaissé les mêmes plats plus de fois qu’ils n’ont été commandés. Remboursez au "
                               "client ce qui a été encaissé deux fois.")},
        {three, en,
         isolate("T5") + ": receipts " + isolate("TK-2026-0007") + ", " + isolate("TKB-2026-0002") + " and " +
             isolate("TKC-2026-0001") +
             " charged the same dishes more times than they were ordered. Refund the guest what was charged twice."},
        {paid("dine", QStringLiteral("t-3"), QStringLiteral("Table 3"), std::nullopt), en,
         isolate("Table 3") + ": receipts " + isolate("TK-2026-0007") + " and " + isolate("TKB-2026-0002") +
             " were paid on two PCs at the same time for the same dishes. Refund the guest what was charged twice."},
        {paid("dine", std::nullopt, std::nullopt, std::nullopt), fr,
         isolate(QString::fromUtf8("À emporter")) + QString::fromUtf8(" : les tickets ") + pair +
             QString::fromUtf8(" ont été payés sur deux PC en même temps pour les mêmes plats. Remboursez au client "
                               "ce qui a été encaissé deux fois.")},
        {paid("dine", QStringLiteral("t-gone"), std::nullopt, std::nullopt), fr,
         isolate(QString(QChar(0x2014))) + QString::fromUtf8(" : les tickets ") + pair +
             QString::fromUtf8(" ont été payés sur deux PC en même temps pour les mêmes plats. Remboursez au client "
                               "ce qui a été encaissé deux fois.")},
        {paid("delivery", std::nullopt, std::nullopt, QStringLiteral("Amine")), ar,
         isolate(QString::fromUtf8("توصيل · Amine")) + QString::fromUtf8(": دُفع الوصلان ") + isolate("TK-2026-0007") +
             QString::fromUtf8(" و") + isolate("TKB-2026-0002") +
             QString::fromUtf8(" على جهازين في الوقت نفسه مقابل الأطباق نفسها. أعِد للزبون ما حُصّل منه مرتين.")},
    };
    for (const Case& k : cases) {
        NoticeCounts one;
        one.paidTwice = {k.order};
        const auto notices = buildNotices(restaurant, one);
        ASSERT_EQ(notices.size(), 1u);
        // Takes the whole notice, not its key: the key holds the receipt numbers but not the place
        // the sentence starts with.
        EXPECT_EQ(noticeSentence(notices[0], k.l), k.expected);
        EXPECT_TRUE(notices[0].handleable);
    }
}

TEST(GlobalSearchTest, ProductsAndParties) {
    std::vector<db::Product> products;
    for (int i = 0; i < 10; ++i) products.push_back(product(QStringLiteral("Café %1").arg(i), 0));
    products[3].barcode = QStringLiteral("ABC123");
    products[4].barcode = QStringLiteral("613000");
    // All ten names match once the text is trimmed and its case ignored, so the 8 is the default
    // cap. Barcodes are matched on any part of them, hence "6130" finds 613000.
    EXPECT_EQ(matchProducts(products, QStringLiteral("  CAFÉ ")).size(), 8u);
    EXPECT_EQ(matchProducts(products, QStringLiteral("6130")).size(), 1u);
    // The typed text is lowered before it is compared, and the barcode is not, so "abc" is not
    // found in "ABC123". Digits have no case and still match.
    EXPECT_TRUE(matchProducts(products, QStringLiteral("ABC")).empty());  // barcode compared as stored
    EXPECT_EQ(matchProducts(products, QStringLiteral("123")).size(), 1u);  // the digits of ABC123
    // Blank text must be caught before matching, because an empty string is contained in every
    // name.
    EXPECT_TRUE(matchProducts(products, QStringLiteral("   ")).empty());

    std::vector<db::Party> customers, suppliers;
    for (int i = 0; i < 12; ++i) customers.push_back(party("customer", QStringLiteral("Karim %1").arg(i)));
    for (int i = 0; i < 3; ++i) suppliers.push_back(party("supplier", QStringLiteral("Karim supplier %1").arg(i)));
    // Twelve customers and three suppliers match. Customers come first and fill the cap of 8, so
    // no supplier is left in the result.
    const auto found = matchParties(customers, suppliers, QStringLiteral("karim"));
    ASSERT_EQ(found.size(), 8u);
    for (const db::Party* p : found) EXPECT_EQ(p->kind, QStringLiteral("customer"));

    // Spaces are dropped on both sides: "55512 3" becomes "555123", which is found inside
    // "0555123456".
    const std::vector<db::Party> phones{party("customer", "Amel", QStringLiteral("0555 12 34 56")),
                                        party("customer", "Nadia", QStringLiteral("0661234567"))};
    EXPECT_EQ(matchParties(phones, {}, QStringLiteral("55512 3")).size(), 1u);
    EXPECT_EQ(matchParties({}, suppliers, QStringLiteral("SUPPLIER 2")).size(), 1u);
}

// Names and phones in several scripts and cases: what is found is what QString::contains (letter
// case ignored for names, the phone without its spaces) finds, in list order.
TEST(GlobalSearchTest, MatchesAsContainsDoesInEveryScript) {
    // Chosen for letters where case or length is awkward: final sigma, sharp s, dotted capital I,
    // a titlecase digraph, and characters outside the basic plane that take two UTF-16 units. The
    // empty name checks that an entry with no text is not matched by accident.
    const QStringList names = {"Café Noir",        "CAFÉ CRÈME", "Lait demi-écrémé 1 L", "حليب كامل الدسم",
                               "ΣΊΣΥΦΟΣ Σάπων",    "Straße 5",   "İstanbul çay",         "Boîte 😀 x2",
                               "𝐀𝐁𝐂 gras",  "ǅemal",      "a",                    ""};
    std::vector<db::Product> products;
    std::vector<db::Party> customers;
    for (int i = 0; i < names.size(); ++i) {
        products.push_back(product(names[i], 0));
        // Odd entries get a barcode ending in capitals, such as 613001ABC for the second name.
        // Typing "613" finds them, "ABC" does not, since the text is lowered first.
        products.back().barcode = i % 2 ? std::optional<QString>(QStringLiteral("61300%1ABC").arg(i)) : std::nullopt;
        // Both places take the same number, so entry 5 has "0555 5 25". Typed as "555 5 2" it
        // becomes "55552", found in "0555525".
        customers.push_back(party("customer", names[i], i % 3 ? QStringLiteral("0555 %1 2%1").arg(i) : QString()));
        // Turns the empty string into no phone at all, so every third customer exercises the
        // missing value.
        if (i % 3 == 0) customers.back().phone.reset();
    }
    for (const char* typed : {"é", "CAFÉ", "café", "lait", " écr ", "حل", "الدسم", "σίσυφος", "ΣΆΠΩΝ", "straße",
                              "STRASSE", "i̇stanbul", "İ", "😀", "𝐁", "𝐁𝐂", "ǆ", "Ǆemal", "a", "x2", "613",
                              "abc", "ABC", "5553", "555 5 2", "0555 1", "zz"}) {
        SCOPED_TRACE(typed);
        // The expected lists start from the same preparation as the search: lowered, then trimmed,
        // so " écr " is looked for as "écr". Inner spaces stay for names and are removed below for
        // phones.
        const QString q = QString::fromUtf8(typed).toLower().trimmed();
        std::vector<const db::Product*> expectedProducts;
        for (const db::Product& p : products)
            if (p.name.contains(q, Qt::CaseInsensitive) || (p.barcode && p.barcode->contains(q)))
                expectedProducts.push_back(&p);
        // Compares pointers, so the hits must be the very elements of products, in list order, and
        // the vector must not grow after it is filled. The cap of 100 exceeds the twelve names, so
        // it cannot cut a list short and hide a difference.
        EXPECT_EQ(matchProducts(products, QString::fromUtf8(typed), 100), expectedProducts);
        QString digits = q;
        digits.remove(QLatin1Char(' '));
        std::vector<const db::Party*> expectedParties;
        for (const db::Party& p : customers) {
            QString phone = p.phone.value_or(QString());
            phone.remove(QLatin1Char(' '));
            // The check on digits matters because an empty text would be contained in every phone.
            if (p.name.contains(q, Qt::CaseInsensitive) || (!digits.isEmpty() && p.phone && phone.contains(digits)))
                expectedParties.push_back(&p);
        }
        EXPECT_EQ(matchParties(customers, {}, QString::fromUtf8(typed), 100), expectedParties);
    }
}

class DocumentSearchTest : public ShopFixture {
protected:
    // The id joins number and kind, so the same number may exist under two kinds. No party is set,
    // which is why a hit's partyId is expected empty. A deleted document remains a row and differs
    // by its deleted_at.
    void addDocument(const QString& kind, const QString& number, bool deleted = false) {
        sync([&](db::Session& s) {
            std::vector<std::pair<QString, db::SqlValue>> cols{{"id", number + kind},
                                                               {"kind", kind},
                                                               {"number", number},
                                                               {"date", int64_t(100)},
                                                               {"total", int64_t(12345)}};
            if (deleted) cols.push_back({"deleted_at", int64_t(200)});
            const db::Statement st = rowInsert(QStringLiteral("documents"), cols);
            s.execute(st.sql, st.binds);
            return 0;
        });
    }
    std::vector<DocumentHit> find(const QString& text) {
        return sync([&](db::Session& s) { return findDocumentsIn(s, text); });
    }
};

// Text is trimmed before its length is judged, so " fa " counts as two characters and finds
// nothing. "fa-" reaches three and matches whatever its case, but returns one invoice because the
// other is deleted. "2024" matches 12 live documents and is cut to 8.
TEST_F(DocumentSearchTest, ByNumberFromThreeCharactersBoundAndCapped) {
    addDocument("invoice", "FA-2024-0001");
    addDocument("invoice", "FA-2024-0002", true);
    addDocument("receipt", "TK-2024-0001");
    for (int i = 0; i < 10; ++i) addDocument("quote", QStringLiteral("DV-2024-%1").arg(i, 4, 10, QLatin1Char('0')));

    EXPECT_TRUE(find(QStringLiteral("FA")).empty());
    EXPECT_TRUE(find(QStringLiteral(" fa ")).empty());
    const auto fa = find(QStringLiteral("fa-"));
    ASSERT_EQ(fa.size(), 1u);
    EXPECT_EQ(fa[0].number, QStringLiteral("FA-2024-0001"));
    EXPECT_EQ(fa[0].kind, QStringLiteral("invoice"));
    EXPECT_EQ(fa[0].total, 12345);
    EXPECT_TRUE(fa[0].partyId.isEmpty());
    EXPECT_EQ(find(QStringLiteral("2024")).size(), 8u);
    // Quotes and SQL in the text are only a value.
    EXPECT_TRUE(find(QStringLiteral("' OR 1=1 --")).empty());
    EXPECT_TRUE(find(QStringLiteral("x'); DROP TABLE documents; --")).empty());
    // Three documents and ten quotes, the deleted one included: the table is still there with all
    // its rows after the texts above.
    EXPECT_EQ(count(QStringLiteral("documents")), 13);
}

// Whatever way the documents are found (few candidates among the numbers, or the table read in
// its order), the hits are the first live matches in the table's order, as the plain query gives.
TEST_F(DocumentSearchTest, HitsAreTheFirstLiveMatchesInTableOrderHoweverManyMatch) {
    // Numbers inserted from the highest down, so their index order is the reverse of the table's;
    // every third one deleted. Series of 3, 40, 70 and 200 numbers around the candidate limit.
    struct Series {
        const char* prefix;
        int count;
    };
    // One transaction around all 313 inserts, instead of one for each row.
    sync([](db::Session& outer) {
        outer.transaction([](db::Session& s) {
            // Runs on across the series, so which numbers are deleted depends on the order of the
            // series and their sizes. AA-2025-0001 is the 3rd row and DD-2025-0200 the 114th, so
            // both are deleted and searching for the latter must find nothing. Adding or resizing
            // a series shifts the deletions in those after it.
            int n = 0;
            for (const Series& series : {Series{"AA", 3}, Series{"BB", 40}, Series{"CC", 70}, Series{"DD", 200}})
                for (int i = series.count; i > 0; --i) {
                    const QString number =
                        QStringLiteral("%1-2025-%2").arg(QLatin1String(series.prefix)).arg(i, 4, 10, QLatin1Char('0'));
                    std::vector<std::pair<QString, db::SqlValue>> cols{
                        {"id", number}, {"kind", QStringLiteral("receipt")}, {"number", number}, {"date", int64_t(100)}};
                    if (++n % 3 == 0) cols.push_back({"deleted_at", int64_t(200)});
                    const db::Statement st = rowInsert(QStringLiteral("documents"), cols);
                    s.execute(st.sql, st.binds);
                }
        });
        return 0;
    });
    // The reference the search is held to. It has no ORDER BY on purpose, so rows come as the
    // table is read, and its limit of 8 equals the search's cap. It has no minimum length, so the
    // texts below need at least three characters. Typed % and _ act as wildcards here: "b_-"
    // matches the BB numbers, and the search must agree.
    const auto plain = [&](const QString& text) {
        return sync([&](db::Session& s) {
            std::vector<QString> numbers;
            s.forEach(QStringLiteral("SELECT number FROM documents WHERE deleted_at IS NULL AND number LIKE ? LIMIT 8"),
                      {QLatin1Char('%') + text.trimmed().toUpper() + QLatin1Char('%')}, [&](const db::ResultRow& r) {
                          numbers.push_back(r.text(QStringLiteral("number")));
                          return true;
                      });
            return numbers;
        });
    };
    for (const char* text : {"aa-", "bb-", "cc-", "dd-", "2025", "-0001", "0003", "bb-2025-003", "b_-", "%0%1",
                             "zzz", "dd-2025-0200", " cc-2025-006 "}) {
        SCOPED_TRACE(text);
        std::vector<QString> found;
        for (const DocumentHit& hit : find(QString::fromLatin1(text))) found.push_back(hit.number);
        EXPECT_EQ(found, plain(QString::fromLatin1(text)));
    }
    // One deleted match among few: it is skipped, the live ones stay in table order.
    const auto aa = find(QStringLiteral("aa-"));
    // The series went in as 0003, 0002, 0001 and the third was deleted, so two remain with the
    // higher number first.
    ASSERT_EQ(aa.size(), 2u);
    EXPECT_EQ(aa[0].number, QStringLiteral("AA-2025-0003"));
    EXPECT_EQ(aa[1].number, QStringLiteral("AA-2025-0002"));
}
