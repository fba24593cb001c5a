// Parties, payments, cheques, first-run setup, users, today's sales, and vouchers.
#include "shop_fixture.h"

#include "core/auth/pin_hash.h"
#include "core/db/live_query.h"
#include "core/services/service_errors.h"
#include "core/services/voucher_service.h"

#include <QUuid>

#include <deque>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Parties = ShopFixture;
using Vouchers = ShopFixture;

// No direction is passed to recordPayment. The party's own kind settles it, so the same amount and
// method come back as "in" for the customer and "out" for the supplier.
TEST_F(Parties, PaymentsTakeThePartysDirection) {
    const QString client = customer();
    const QString supplier = customer(0, 0, QStringLiteral("supplier"));
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'party' AND action = 'create'")), 2);
    db::PartiesCompanion again;
    // Only the id and the phone are set here. Because the id already exists, saveParty changes the
    // stored party instead of creating a second one, which is why the audit count below stays at
    // 2.
    again.id = client;
    again.phone = std::optional<QString>(QStringLiteral("0555"));
    await(shop->saveParty(again));
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'party'")), 2);  // saving again: none

    await(shop->recordPayment(client, 150000, std::nullopt, QStringLiteral("cash"), std::nullopt, QStringLiteral("u")));
    await(shop->recordPayment(supplier, 150000, std::nullopt, QStringLiteral("cash"), std::nullopt, std::nullopt));
    // Rowid order is insertion order, so index 0 is the client's payment and index 1 the
    // supplier's, even when both were written within the same second.
    const auto pays = sync([](db::Session& s) { return s.payments().select({}, {}, QStringLiteral("rowid")); });
    ASSERT_EQ(pays.size(), 2u);
    EXPECT_EQ(pays[0].direction, QStringLiteral("in"));
    EXPECT_EQ(pays[1].direction, QStringLiteral("out"));
    EXPECT_TRUE(pays[0].cleared);
    // The audit action is the formatted amount: 150000 centimes read as 1 500 DA. The separators
    // are no-break spaces (U+00A0), so the same text with ordinary spaces would match no row.
    EXPECT_EQ(count(QStringLiteral("audit_log"),
                    QStringLiteral("entity = 'payment' AND action = '1\u00A0500\u00A0DA'")),
              2);

    // Direction comes from the party and not from the sign, so zero and negative amounts are
    // refused. An unknown party raises a different exception, and the final count shows that none
    // of these calls left a payment behind.
    for (const int64_t bad : {int64_t{0}, int64_t{-5}})
        EXPECT_THROW(await(shop->recordPayment(client, bad, std::nullopt, QStringLiteral("cash"), std::nullopt,
                                               std::nullopt)),
                     RefusedException);
    EXPECT_THROW(await(shop->recordPayment(QStringLiteral("nobody"), 100, std::nullopt, QStringLiteral("cash"),
                                           std::nullopt, std::nullopt)),
                 StateException);
    EXPECT_EQ(count(QStringLiteral("payments")), 2);
}

// A payment with a due date still ahead is stored uncleared and stays in the pending list until
// markCleared. One whose due date has already passed does not enter that list.
TEST_F(Parties, PostDatedChequesArePendingUntilCleared) {
    const QString client = customer();
    QObject owner;
    auto* pending = shop->cheques().watchPendingCheques(&owner);
    // The watched list gets its first value asynchronously. Reading it before hasValue() would not
    // tell an empty list from one that has not loaded yet.
    ASSERT_TRUE(waitUntil([&] { return pending->hasValue(); }));
    EXPECT_TRUE(pending->value().empty());

    // One reading of the clock serves both due dates and the comparison below, so the expected
    // date cannot drift while the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    await(shop->recordPayment(client, 5000, now.addDays(1), QStringLiteral("cheque"), QStringLiteral("N-1"), std::nullopt));
    await(shop->recordPayment(client, 7000, now.addSecs(-60), QStringLiteral("cheque"), QStringLiteral("N-2"), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return pending->value().size() == 1; }));
    const db::Payment cheque = pending->value().front();
    EXPECT_EQ(cheque.reference, QStringLiteral("N-1"));
    EXPECT_FALSE(cheque.cleared);
    // The clock reading carries milliseconds, so both sides are reduced to whole seconds before
    // they are compared.
    EXPECT_EQ(cheque.dueDate->toSecsSinceEpoch(), now.addDays(1).toSecsSinceEpoch());

    await(shop->cheques().markCleared(cheque.id));
    EXPECT_TRUE(waitUntil([&] { return pending->value().empty(); }));
}

// The owner made by setup has an empty device id, while a user added afterwards carries the
// service's "dev-1". Neither call writes to the audit log, as the last count checks.
TEST_F(Parties, SetupAndUsers) {
    const db::User owner = await(shop->setup(QStringLiteral("Shop"), QStringLiteral("fr"), QStringLiteral("Amina"),
                                             QStringLiteral("1234"), QStringLiteral("grocery")));
    EXPECT_EQ(owner.role, QStringLiteral("owner"));
    EXPECT_TRUE(owner.active);
    EXPECT_EQ(owner.deviceId, QString());
    EXPECT_TRUE(checkPin(QStringLiteral("1234"), owner.pinHash));
    EXPECT_EQ(await(db->setting(QStringLiteral("company_name"))), QStringLiteral("Shop"));
    EXPECT_EQ(await(db->setting(QStringLiteral("lang"))), QStringLiteral("fr"));
    EXPECT_EQ(await(db->setting(QStringLiteral("profile"))), QStringLiteral("grocery"));
    // QUuid::fromString gives a null UUID for text it cannot parse, so this checks the form of the
    // generated device id without knowing its value.
    EXPECT_FALSE(QUuid::fromString(*await(db->setting(QStringLiteral("device_id")))).isNull());

    const db::User cashier = await(shop->addUser(QStringLiteral("Karim"), QStringLiteral("9999")));
    EXPECT_EQ(cashier.role, QStringLiteral("cashier"));
    EXPECT_EQ(cashier.deviceId, QStringLiteral("dev-1"));
    EXPECT_EQ(count(QStringLiteral("users")), 2);
    EXPECT_EQ(count(QStringLiteral("audit_log")), 0);
}

TEST_F(Parties, SalesSinceCountsFinalReceiptsAndInvoices) {
    const db::Product p = product(QStringLiteral("P"), 1000, 0, 0, false);
    QObject owner;
    // The window opens an hour back, so everything the test records now falls inside it.
    auto* today = shop->watchSalesSince(QDateTime::currentDateTime().addSecs(-3600), &owner);
    ASSERT_TRUE(waitUntil([&] { return today->hasValue(); }));
    EXPECT_EQ(today->value(), (SalesSummary{0, 0}));
    Sale sale;
    // Quantities are in thousandths: 2000 is two units, which at 1000 each make the 2000 expected
    // in the summary.
    sale.cart = {CartLine{p, 2000, 1000, 0}};
    await(shop->checkout(sale));
    EXPECT_TRUE(waitUntil([&] { return today->value() == SalesSummary{1, 2000}; }));
    // None of these four documents may count: the quote, credit note and purchase because of their
    // kind, the invoice because it is cancelled.
    sync([](db::Session& s) {
        for (const char* kind : {"quote", "credit_note", "purchase", "invoice"}) {
            db::DocumentsCompanion d = db::DocumentsCompanion::insert(QString::fromUtf8(kind), QStringLiteral("X"));
            d.total = 500;
            if (QByteArray(kind) == "invoice") d.status = QStringLiteral("cancelled");
            s.documents().insert(d);
        }
    });
    // Nothing can be waited for when a figure must not change, so a second sale forces a fresh
    // one. Reaching exactly 2 sales and 4000 shows the 500s were left out; counting the cancelled
    // invoice would have given 3 and 4500.
    await(shop->checkout(sale));
    EXPECT_TRUE(waitUntil([&] { return today->value() == SalesSummary{2, 4000}; }));
}

TEST_F(Vouchers, FindAndSpend) {
    VoucherService vouchers(*db, QStringLiteral("dev-1"));
    const db::Voucher v = await(vouchers.sell(400));
    EXPECT_TRUE(isVoucherCode(v.code));
    EXPECT_EQ(v.kind, QStringLiteral("gift"));
    // Lookup ignores surrounding spaces and letter case, so a code typed by hand still finds its
    // voucher.
    EXPECT_EQ(await(vouchers.find(QStringLiteral("  ") + v.code.toLower() + QStringLiteral("  "))).id, v.id);

    // Turns the outcome of a call into one comparable word: the code of a VoucherException, or
    // "none" when the call succeeds. Other exception types are not caught here.
    auto refusal = [&](auto future) {
        try {
            test::await(future);
            return QStringLiteral("none");
        } catch (const VoucherException& e) {
            return e.code();
        }
    };
    // Asking for more than the balance is refused whole, with the same "empty" code as a spent
    // voucher. Nothing is taken, so the 400 is still there for the exact spend that follows.
    EXPECT_EQ(refusal(vouchers.spend(v.code, 500)), QStringLiteral("empty"));
    EXPECT_EQ(await(vouchers.find(v.code)).balance, 400);
    EXPECT_EQ(refusal(vouchers.spend(v.code, 400)), QStringLiteral("none"));
    EXPECT_EQ(refusal(vouchers.find(v.code)), QStringLiteral("empty"));
    EXPECT_EQ(refusal(vouchers.find(QStringLiteral("BA99999x"))), QStringLiteral("unknown"));
    EXPECT_THROW(await(vouchers.spend(v.code, 0)), RefusedException);

    // Expiry in the past refuses, in the future pays; a deleted voucher is unknown.
    const db::Voucher w = await(vouchers.sell(1000));
    const db::Voucher gone = await(vouchers.sell(1000));
    // The dates are written straight into the table, in epoch seconds, so that expiry and deletion
    // can be tested without waiting.
    sync([&](db::Session& s) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        s.execute(QStringLiteral("UPDATE vouchers SET expires_at = ? WHERE id = ?"), {int64_t{now - 60}, w.id});
        s.execute(QStringLiteral("UPDATE vouchers SET deleted_at = ? WHERE id = ?"), {int64_t{now}, gone.id});
    });
    EXPECT_EQ(refusal(vouchers.find(w.code)), QStringLiteral("expired"));
    EXPECT_EQ(refusal(vouchers.find(gone.code)), QStringLiteral("unknown"));
    // Moving the expiry an hour ahead makes the same voucher payable again: the refusal came from
    // the date held at the time of the call and left no lasting mark.
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE vouchers SET expires_at = ? WHERE id = ?"),
                  {int64_t{QDateTime::currentSecsSinceEpoch() + 3600}, w.id});
    });
    EXPECT_EQ(refusal(vouchers.spend(w.code, 1000)), QStringLiteral("none"));
}

TEST_F(Vouchers, SellAndCreditAmounts) {
    VoucherService vouchers(*db, QStringLiteral("dev-1"));
    const db::Voucher one = await(vouchers.sell(1));
    // Selling a voucher takes money in, so it writes one cash payment. The voucher's code in the
    // note ties the two together, and no party is attached.
    const auto cash = sync([](db::Session& s) { return s.payments().select(); });
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0].amount, 1);
    EXPECT_EQ(cash[0].method, QStringLiteral("cash"));
    EXPECT_EQ(cash[0].note, one.code);
    EXPECT_EQ(cash[0].partyId, std::nullopt);

    const QString client = customer();
    const db::Voucher credit = await(vouchers.issueCredit(2500, QStringLiteral("AV-2025-0001"), client));
    EXPECT_EQ(credit.kind, QStringLiteral("credit"));
    EXPECT_EQ(credit.balance, 2500);
    EXPECT_EQ(credit.partyId, client);
    EXPECT_EQ(count(QStringLiteral("payments")), 1);  // a credit takes no cash

    for (const int64_t bad : {int64_t{0}, int64_t{-100}}) {
        EXPECT_THROW(await(vouchers.sell(bad)), RefusedException);
        EXPECT_THROW(await(vouchers.issueCredit(bad, std::nullopt, std::nullopt)), RefusedException);
    }
    EXPECT_EQ(count(QStringLiteral("vouchers")), 2);
}

// A drawn code that a live voucher holds is drawn again; a deleted one's code may be reused.
TEST_F(Vouchers, HeldCodesAreDrawnAgain) {
    // Shared by the script and the generator below, which takes one byte per digit. The values are
    // 0 to 9, not characters. Calling front() on an empty deque is undefined, so each script must
    // supply all the digits its call will draw.
    std::deque<unsigned char> bytes;
    auto script = [&](const char* digits) {
        for (const char* c = digits; *c; ++c) bytes.push_back(static_cast<unsigned char>(*c - '0'));
    };
    VoucherService scripted(*db, QStringLiteral("dev-1"), [&](unsigned char* out, int size) {
        for (int i = 0; i < size; ++i) {
            out[i] = bytes.front();
            bytes.pop_front();
        }
    });
    script("11111");
    EXPECT_EQ(await(scripted.sell(100)).code, QStringLiteral("BA11111"));
    // The first five digits give BA11111, which the live voucher above still holds, so the service
    // draws five more and settles on BA22222.
    script("11111");
    script("22222");
    EXPECT_EQ(await(scripted.sell(100)).code, QStringLiteral("BA22222"));
    sync([](db::Session& s) { s.execute(QStringLiteral("UPDATE vouchers SET deleted_at = 1 WHERE code = 'BA11111'")); });
    script("11111");
    EXPECT_EQ(await(scripted.issueCredit(100, std::nullopt, std::nullopt)).code, QStringLiteral("BA11111"));
    // All twenty scripted digits were used: one draw for the first sale, two for the second and
    // one for the credit. A leftover would mean a draw was skipped.
    EXPECT_TRUE(bytes.empty());
}

// Replicated stores can hold two live vouchers with one code: one with money on it answers before an
// empty or expired twin; among equals the oldest, so every PC picks the same one.
TEST_F(Vouchers, DuplicateCodesPreferMoneyThenTheOldest) {
    VoucherService vouchers(*db, QStringLiteral("dev-1"));
    sync([](db::Session& s) {
        // Inserted newest first, ids against creation order, so neither rowid nor id decides.
        s.execute(QStringLiteral("INSERT INTO vouchers (id, created_at, updated_at, code, amount, balance) "
                                 "VALUES ('a-new', 200, 200, 'BA55555', 900, 900), "
                                 "('z-old', 100, 100, 'BA55555', 300, 300), "
                                 "('b-old', 100, 100, 'BA55555', 100, 100), "
                                 "('0-expired', 50, 50, 'BA55555', 700, 700)"));
        // Second 60 of the epoch is long past. This twin is the oldest and has 700 on it, so only
        // its expiry keeps it from answering first.
        s.execute(QStringLiteral("UPDATE vouchers SET expires_at = 60 WHERE id = '0-expired'"));
    });
    // Two twins share creation time 100. z-old was inserted first and holds more, yet b-old
    // answers, having the lower id. a-new has a lower id still but is newer, so age comes before
    // id.
    EXPECT_EQ(await(vouchers.find(QStringLiteral("BA55555"))).id, QStringLiteral("b-old"));
    // Spending must pick the same twin as find. Had the 100 come off z-old, b-old would still have
    // money and would answer again below.
    await(vouchers.spend(QStringLiteral("BA55555"), 100));
    // b-old is empty now: its twin with money answers instead of refusing the code.
    EXPECT_EQ(await(vouchers.find(QStringLiteral("BA55555"))).id, QStringLiteral("z-old"));
    await(vouchers.spend(QStringLiteral("BA55555"), 300));
    EXPECT_EQ(await(vouchers.find(QStringLiteral("BA55555"))).id, QStringLiteral("a-new"));
    await(vouchers.spend(QStringLiteral("BA55555"), 900));
    // Nothing usable is left: the oldest of the rest answers with its refusal.
    try {
        // The three others now hold nothing and the expired twin is the oldest of the four, so the
        // refusal is "expired" and not "empty". If find returned a voucher instead of throwing,
        // only the ADD_FAILURE would catch it.
        await(vouchers.find(QStringLiteral("BA55555")));
        ADD_FAILURE();
    } catch (const VoucherException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("expired"));
    }
}

}  // namespace
