// Cancelling documents that vouchers touch: a sale paid with a voucher stays, a credit note
// takes its unspent store credit with it, and one whose store credit was spent stays.
#include "document_fixture.h"

#include "core/services/voucher_service.h"

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class DocumentCancel : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        client = party();
        vouchers = std::make_unique<VoucherService>(*db, QStringLiteral("dev-1"));
        p = product(QStringLiteral("P"), 1000, 10000);
    }

    // The refusal code of a cancel, or none when it went through.
    std::optional<Refusal> cancelRefusal(const QString& documentId) {
        try {
            await(docs->cancel(documentId, QStringLiteral("u-1")));
            return std::nullopt;
        } catch (const RefusedException& e) {
            return e.code();
        }
    }

    // What a cancel may change, as one comparable text: the document's status, its live stock
    // movements and payments, the cancel audit rows, the stock, and every voucher's balance and
    // whether it is deleted.
    QString storeState(const QString& documentId) {
        const QString byDoc = QStringLiteral("deleted_at IS NULL AND document_id = '") + documentId + "'";
        QString out = document(documentId).status;
        out += QStringLiteral(" moves=%1 pays=%2 cancels=%3 stock=%4")
                   .arg(count(QStringLiteral("stock_movements"), byDoc))
                   .arg(count(QStringLiteral("payments"), byDoc))
                   .arg(count(QStringLiteral("audit_log"), QStringLiteral("action = 'cancel'")))
                   .arg(stock(p.id));
        for (const db::Voucher& v : allVouchers())
            out += QStringLiteral(" %1:%2%3").arg(v.code).arg(v.balance).arg(v.deletedAt ? "x" : "");
        return out;
    }

    std::vector<db::Voucher> allVouchers() {
        return sync([](db::Session& s) { return s.vouchers().select({}, {}, QStringLiteral("rowid")); });
    }
    db::Voucher voucher(const QString& id) {
        return *sync([&](db::Session& s) { return s.vouchers().byId(id); });
    }

    // A receipt of 10 DA from the till, paid by the given split rows with the voucher's code.
    db::Document receipt(std::vector<SplitPayment> rows, const QString& code) {
        Sale sale;
        sale.cart = {CartLine{p, 1000, 1000, 0}};
        sale.splitRows = std::move(rows);
        sale.voucherCode = code;
        return await(shop->checkout(sale));
    }

    // An invoice of 3 × 10 DA and a credit note for 2 of them given as store credit (20 DA).
    CreditNote creditNoteWithStoreCredit() {
        const db::Document sale = save(QStringLiteral("invoice"), {line(p, 3000, 1000)}, client, {}, 3000);
        const auto sold = await(docs->linesOf(sale.id));
        return await(docs->creditNoteForReturn(sale.id, {{sold[0].id, 2000}}, QStringLiteral("voucher"), std::nullopt,
                                               true));
    }

    QString client;
    db::Product p;
    std::unique_ptr<VoucherService> vouchers;
};

// The voucher part of a sale cannot be given back to the voucher: the sale is refused whole,
// however little the voucher paid; a sale paid otherwise still cancels.
TEST_F(DocumentCancel, ASalePaidInPartByVoucherIsNotCancelled) {
    struct Case {
        const char* name;
        std::vector<SplitPayment> rows;
        std::optional<Refusal> expected;
    };
    const std::vector<Case> cases = {
        {"cash and voucher", {{QStringLiteral("cash"), 999}, {QStringLiteral("voucher"), 1}}, Refusal::PaidByVoucher},
        {"voucher only", {{QStringLiteral("voucher"), 1000}}, Refusal::PaidByVoucher},
        {"card and cash", {{QStringLiteral("card"), 400}, {QStringLiteral("cash"), 600}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const db::Voucher v = await(vouchers->sell(5000));
        const db::Document sale = receipt(c.rows, v.code);
        const QString before = storeState(sale.id);
        EXPECT_EQ(cancelRefusal(sale.id), c.expected) << c.name;
        if (c.expected) {
            EXPECT_EQ(storeState(sale.id), before) << c.name;
            EXPECT_EQ(document(sale.id).status, QStringLiteral("final")) << c.name;
        } else {
            EXPECT_EQ(document(sale.id).status, QStringLiteral("cancelled")) << c.name;
            EXPECT_EQ(voucher(v.id).balance, 5000) << c.name;
        }
    }
    // The two refused sales keep their voucher payments.
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("method = 'voucher' AND deleted_at IS NULL")), 2);
}

TEST_F(DocumentCancel, ACreditNoteTakesItsUnspentStoreCreditWithIt) {
    const CreditNote c = creditNoteWithStoreCredit();
    ASSERT_TRUE(c.voucher);
    const CreditNote kept = creditNoteWithStoreCredit();  // another credit note's voucher stays
    // A voucher of another PC that happens to carry the same number as note is not this one's.
    const db::Voucher twin = sync([&](db::Session& s) {
        db::VouchersCompanion row = db::VouchersCompanion::insert(QStringLiteral("BA99999"), 700, 700);
        row.kind = db::voucherKinds::credit;
        row.note = c.document.number;
        row.deviceId = QStringLiteral("dev-2");
        return s.vouchers().insertReturning(row);
    });
    const int64_t stockBefore = stock(p.id);
    *clock = clock->addSecs(60);

    EXPECT_EQ(cancelRefusal(c.document.id), std::nullopt);
    EXPECT_EQ(document(c.document.id).status, QStringLiteral("cancelled"));
    EXPECT_EQ(stock(p.id), stockBefore - 2000);  // the returned pieces count as sold again
    const db::Voucher voided = voucher(c.voucher->id);
    EXPECT_EQ(voided.deletedAt, *clock);
    EXPECT_EQ(voided.updatedAt, *clock);
    EXPECT_EQ(voided.balance, 2000);  // what it held when voided stays readable

    // Neither the till nor the service takes it any more.
    try {
        await(vouchers->spend(c.voucher->code, 100));
        ADD_FAILURE() << "a voided voucher was spent";
    } catch (const VoucherException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("unknown"));
    }
    const int64_t receipts = count(QStringLiteral("documents"), QStringLiteral("kind = 'receipt'"));
    EXPECT_THROW(receipt({{QStringLiteral("voucher"), 1000}}, c.voucher->code), VoucherException);
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'receipt'")), receipts);

    EXPECT_FALSE(voucher(kept.voucher->id).deletedAt);
    EXPECT_FALSE(voucher(twin.id).deletedAt);
    EXPECT_EQ(await(vouchers->find(kept.voucher->code)).balance, 2000);

    // Cancelling it again changes nothing more.
    EXPECT_EQ(cancelRefusal(c.document.id), std::nullopt);
    EXPECT_EQ(voucher(c.voucher->id).deletedAt, voided.deletedAt);
    EXPECT_EQ(stock(p.id), stockBefore - 2000);
}

// A sale whose goods came back keeps standing while its returns do: cancelling it would put its
// pieces in stock twice and drop its takings while the returns still count. The refusal names
// the returns; once they are cancelled, the sale can be.
TEST_F(DocumentCancel, ASaleWithReturnsIsNotCancelledUntilTheyAre) {
    struct Case {
        const char* name;
        std::function<db::Document()> sell;
    };
    const std::vector<Case> cases = {
        {"a till receipt", [&] { return receipt({{QStringLiteral("cash"), 1000}}, QString()); }},
        {"an invoice", [&] { return save(QStringLiteral("invoice"), {line(p, 3000, 1000)}, client, {}, 3000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const db::Document sale = c.sell();
        const QString firstLine = await(docs->linesOf(sale.id))[0].id;
        const CreditNote back = await(docs->creditNoteForReturn(sale.id, {{firstLine, 1000}}, QStringLiteral("cash"),
                                                                std::nullopt));
        const QString before = storeState(sale.id);
        try {
            await(docs->cancel(sale.id, QStringLiteral("u-1")));
            ADD_FAILURE() << "a sale with a return was cancelled";
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::SaleHasReturns);
            EXPECT_EQ(e.names(), QStringList{back.document.number});
        }
        EXPECT_EQ(storeState(sale.id), before);

        EXPECT_EQ(cancelRefusal(back.document.id), std::nullopt);
        EXPECT_EQ(cancelRefusal(sale.id), std::nullopt);
        EXPECT_EQ(document(sale.id).status, QStringLiteral("cancelled"));
    }
}

// Spent store credit has left the shop as goods or money: the credit note stays, and so does
// what is left on its voucher.
TEST_F(DocumentCancel, ACreditNoteWhoseStoreCreditWasSpentIsNotCancelled) {
    struct Case {
        const char* name;
        std::function<void(const db::Voucher&)> spend;
    };
    const std::vector<Case> cases = {
        {"one hundredth spent", [&](const db::Voucher& v) { await(vouchers->spend(v.code, 1)); }},
        {"spent at the till in an exchange",
         [&](const db::Voucher& v) { receipt({{QStringLiteral("voucher"), 1000}}, v.code); }},
        {"wholly spent", [&](const db::Voucher& v) { await(vouchers->spend(v.code, 2000)); }},
    };
    for (const Case& c : cases) {
        const CreditNote note = creditNoteWithStoreCredit();
        ASSERT_TRUE(note.voucher) << c.name;
        c.spend(*note.voucher);
        const int64_t left = voucher(note.voucher->id).balance;
        const QString before = storeState(note.document.id);
        EXPECT_EQ(cancelRefusal(note.document.id), Refusal::StoreCreditSpent) << c.name;
        EXPECT_EQ(storeState(note.document.id), before) << c.name;
        EXPECT_EQ(document(note.document.id).status, QStringLiteral("final")) << c.name;
        EXPECT_EQ(voucher(note.voucher->id).balance, left) << c.name;
        if (left > 0) {
            EXPECT_EQ(await(vouchers->find(note.voucher->code)).balance, left) << c.name;
        }
    }
}

}  // namespace
