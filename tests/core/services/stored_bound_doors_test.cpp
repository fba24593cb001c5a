// Every door the program writes amounts and quantities by keeps them within the stored bound: a
// write that would go one past it (or, for a figure the service works out, beyond it) is refused
// by name and leaves the store exactly as it was; one at the bound is kept. A sale's, a document's
// and a payment's doors (an expense, a transfer, a voucher sold) stop long before it, at what one
// payment settles (1 000 000 000 DA): one centime past it is refused as such. A backup taken right after either succeeds.
#include "shop_fixture.h"

#include "core/db/db_errors.h"
#include "core/money/line_bounds.h"
#include "core/money/stored_bound.h"
#include "core/services/backup_service.h"
#include "core/services/cash_service.h"
#include "core/services/document_service.h"
#include "core/services/money_service.h"
#include "core/services/service_errors.h"
#include "core/services/voucher_service.h"
#include "core/services/workshop_service.h"

#include <QBuffer>

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr int64_t kBound = kMaxStoredMagnitude;

// The rows a door's write needs, made before the store is compared.
using Made = QStringList;

class StoredBoundDoors;

struct Door {
    const char* name;
    std::function<Made(StoredBoundDoors&, bool past)> prepare;
    // Writes through the door: at the bound when `past` is false, beyond it when true.
    std::function<void(StoredBoundDoors&, const Made&, bool past)> write;
    const char* table;  // where the refusal lands
    const char* column;
    // A sale's, a document's or a payment's door: its bound is what one payment settles, refused by
    // the service.
    std::optional<Refusal> refusal = std::nullopt;
};

void PrintTo(const Door& door, std::ostream* os) { *os << door.name; }

class StoredBoundDoors : public ShopFixture, public ::testing::WithParamInterface<Door> {
public:
    using ShopFixture::customer;
    using ShopFixture::db;
    using ShopFixture::product;
    using ShopFixture::shop;
    using ShopFixture::sync;

protected:
    // Every row of every table, as text: what "nothing written" compares.
    QString snapshot() {
        return sync([](db::Session& s) {
            QString out;
            for (const db::TableSpec* t : db::AppDatabase::allTables()) {
                out += t->name + QLatin1Char('\n');
                for (const db::ResultRow& r : s.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t->name)))
                    for (const db::SqlValue& v : r.values()) out += db::sqlValueText(v) + QLatin1Char('|');
            }
            return out;
        });
    }

    // A backup of the whole store, as "Save a backup" writes it (values checked).
    void expectBackupSaved() {
        EXPECT_NO_THROW(sync([](db::Session& s) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            BackupService::exportIn(s, out);
        }));
    }
};

QString productAt(StoredBoundDoors& f, int64_t price, bool tracked = false) {
    return f.product(QStringLiteral("P"), price, 0, 0, tracked).id;
}

db::Product productById(StoredBoundDoors& f, const QString& id) {
    return *f.sync([&](db::Session& s) { return s.products().byId(id); });
}

CartLine cartLine(StoredBoundDoors& f, const QString& id, int64_t qty) {
    const db::Product p = productById(f, id);
    return CartLine{p, qty, p.price, 0};
}

DocLine docLine(int64_t qty, int64_t price) {
    DocLine l;
    l.label = QStringLiteral("Line");
    l.qty = qty;
    l.unitPrice = price;
    return l;
}

// Lines each within what a line takes (100 000 units, 100 000 000 DA a unit, 1 000 000 000 DA a
// line) that add up to what one payment settles exactly, or to one centime past it: ten lines of
// 100 000 000 DA or less, then the centimes.
std::vector<DocLine> linesToTheBound(bool past, const std::function<DocLine(int64_t, int64_t)>& make) {
    static_assert(kMaxBusinessAmount == 1'000'000'000'00);
    std::vector<DocLine> lines;
    for (int i = 0; i < 9; ++i) lines.push_back(make(1000, 100'000'000'00));
    lines.push_back(make(1000, 99'999'999'99));  // 999 999 999,99
    lines.push_back(make(1000, 1));
    if (past) lines.push_back(make(1000, 1));
    return lines;
}

// The same lines in a till's cart, each of the product `id` at the line's own price.
std::vector<CartLine> cartToTheBound(StoredBoundDoors& f, const QString& id, bool past) {
    const db::Product p = productById(f, id);
    std::vector<CartLine> cart;
    for (const DocLine& line : linesToTheBound(past, docLine)) cart.push_back(CartLine{p, line.qty, line.unitPrice, 0});
    return cart;
}

Made nothing(StoredBoundDoors&, bool) { return {}; }

const Door kDoors[] = {
    // Lines the till takes, adding up to what a payment settles, then one centime more.
    {"TillCheckout", [](StoredBoundDoors& f, bool) { return Made{productAt(f, 100)}; },
     [](StoredBoundDoors& f, const Made& m, bool past) {
         Sale sale;
         sale.method = QStringLiteral("card");
         sale.cart = cartToTheBound(f, m[0], past);
         await(f.shop->checkout(sale));
     },
     "documents", "total", Refusal::TotalTooLarge},
    // The same lines, then one weighed gram at 10 DA a kilo: a quantity takes the sale past it.
    {"TillScannedQuantity", [](StoredBoundDoors& f, bool) { return Made{productAt(f, 100), productAt(f, 1000)}; },
     [](StoredBoundDoors& f, const Made& m, bool past) {
         Sale sale;
         sale.method = QStringLiteral("card");
         sale.cart = cartToTheBound(f, m[0], false);
         if (past) sale.cart.push_back(cartLine(f, m[1], 1));
         await(f.shop->checkout(sale));
     },
     "documents", "total", Refusal::TotalTooLarge},
    // Lines the document editor takes, adding up to what a payment settles, then one centime more.
    {"DocumentEditor", nothing,
     [](StoredBoundDoors& f, const Made&, bool past) {
         DocumentService docs(*f.db, QStringLiteral("dev-1"));
         await(docs.save(QStringLiteral("quote"), linesToTheBound(past, docLine), QStringLiteral("card"), std::nullopt, 0,
                         std::nullopt, std::nullopt, {}));
     },
     "documents", "total", Refusal::TotalTooLarge},
    // The same on a purchase, a product to each line, whose stock and cost follow.
    {"Purchase",
     [](StoredBoundDoors& f, bool) {
         Made made{f.customer(0, 0, QStringLiteral("supplier"))};
         for (int i = 0; i < 12; ++i) made.push_back(productAt(f, 100, true));
         return made;
     },
     [](StoredBoundDoors& f, const Made& m, bool past) {
         DocumentService docs(*f.db, QStringLiteral("dev-1"));
         int next = 1;
         const auto make = [&](int64_t qty, int64_t price) {
             DocLine line = DocLine::fromProduct(productById(f, m[next++]), 1, true);
             line.qty = qty;
             line.unitPrice = price;
             return line;
         };
         await(docs.save(QStringLiteral("purchase"), linesToTheBound(past, make), QStringLiteral("transfer"), std::nullopt,
                         0, m[0], std::nullopt, {}));
     },
     "documents", "total", Refusal::TotalTooLarge},
    // Counted at −kBound, then at +kBound: a movement of twice the bound; then at 0, one of the bound.
    {"StockCount",
     [](StoredBoundDoors& f, bool) {
         const QString id = productAt(f, 100, true);
         await(f.shop->adjustStock(id, -kBound, std::nullopt));
         return Made{id};
     },
     [](StoredBoundDoors& f, const Made& m, bool past) { await(f.shop->adjustStock(m[0], past ? kBound : 0, std::nullopt)); },
     "stock_movements", "qty"},
    // A float one below the bound, then a cash-in of one (at it) or two (past it).
    {"RegisterCashIn",
     [](StoredBoundDoors& f, bool) {
         await(CashService(*f.db, QStringLiteral("dev-1")).open(kBound - 1, std::nullopt));
         return Made{};
     },
     [](StoredBoundDoors& f, const Made&, bool past) {
         await(CashService(*f.db, QStringLiteral("dev-1"))
                   .move(past ? 2 : 1, true, QStringLiteral("deposit"), std::nullopt, std::nullopt));
     },
     "cash_sessions", "expected_cash"},
    {"RegisterFloat", nothing,
     [](StoredBoundDoors& f, const Made&, bool past) {
         await(CashService(*f.db, QStringLiteral("dev-1")).open(past ? kBound + 1 : kBound, std::nullopt));
     },
     "cash_sessions", "opening_float"},
    {"Expense", nothing,
     [](StoredBoundDoors& f, const Made&, bool past) {
         await(CashService(*f.db, QStringLiteral("dev-1"))
                   .addExpense(past ? kMaxBusinessAmount + 1 : kMaxBusinessAmount, QStringLiteral("rent"),
                               QStringLiteral("transfer"), std::nullopt, std::nullopt));
     },
     "expenses", "amount", Refusal::PaymentTooLarge},
    {"MoneyTransfer", nothing,
     [](StoredBoundDoors& f, const Made&, bool past) {
         await(MoneyService(*f.db, QStringLiteral("dev-1"))
                   .transfer(past ? kMaxBusinessAmount + 1 : kMaxBusinessAmount, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt));
     },
     "money_transfers", "amount", Refusal::PaymentTooLarge},
    {"StaffSalary", nothing,
     [](StoredBoundDoors& f, const Made&, bool past) {
         await(MoneyService(*f.db, QStringLiteral("dev-1"))
                   .saveEmployee(std::nullopt, QStringLiteral("Amine"), QStringLiteral("monthly"), std::nullopt, 0,
                                 past ? kBound + 1 : kBound));
     },
     "employees", "salary"},
    {"Voucher", nothing,
     [](StoredBoundDoors& f, const Made&, bool past) {
         await(VoucherService(*f.db, QStringLiteral("dev-1")).sell(past ? kMaxBusinessAmount + 1 : kMaxBusinessAmount));
     },
     "vouchers", "amount", Refusal::PaymentTooLarge},
    {"WorkshopJob", [](StoredBoundDoors& f, bool) { return Made{f.customer()}; },
     [](StoredBoundDoors& f, const Made& m, bool past) {
         NewJob job;
         job.partyId = m[0];
         job.device = QStringLiteral("Phone");
         job.issue = QStringLiteral("Screen");
         job.estimate = past ? kBound + 1 : kBound;
         await(WorkshopService(*f.db, QStringLiteral("dev-1")).createJob(job));
     },
     "jobs", "estimate"},
    {"PartyOpeningBalance", nothing, [](StoredBoundDoors& f, const Made&, bool past) { f.customer(0, past ? kBound + 1 : kBound); },
     "parties", "opening_balance"},
};

TEST_P(StoredBoundDoors, AtTheBoundKept) {
    const Made made = GetParam().prepare(*this, false);
    const QString before = snapshot();
    GetParam().write(*this, made, false);
    EXPECT_NE(snapshot(), before);
    expectBackupSaved();
}

TEST_P(StoredBoundDoors, PastTheBoundRefusedByNameAndNothingWritten) {
    const Made made = GetParam().prepare(*this, true);
    const QString before = snapshot();
    try {
        GetParam().write(*this, made, true);
        ADD_FAILURE() << "the write past the bound was kept";
    } catch (const db::StoredBoundException& e) {
        EXPECT_FALSE(GetParam().refusal) << "refused by the stored bound, not by what a payment settles";
        EXPECT_EQ(e.table(), QLatin1String(GetParam().table));
        EXPECT_EQ(e.column(), QLatin1String(GetParam().column));
    } catch (const RefusedException& e) {
        ASSERT_TRUE(GetParam().refusal) << e.what();
        EXPECT_EQ(e.code(), *GetParam().refusal);
        EXPECT_EQ(e.figure(), kMaxBusinessAmount + 1);
    }
    EXPECT_EQ(snapshot(), before);
    expectBackupSaved();
}

INSTANTIATE_TEST_SUITE_P(Each, StoredBoundDoors, ::testing::ValuesIn(kDoors),
                         [](const ::testing::TestParamInfo<Door>& info) { return std::string(info.param.name); });

}  // namespace
