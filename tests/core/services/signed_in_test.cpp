// A write a person asks for is refused by its service while the store's session says nobody is
// signed in, and nothing of it is stored; the same write goes through once someone is. What the
// program writes on its own behalf (the first run's setup, the sign-in's own records, a restore,
// rows received from another PC, the automatic backup, the device letter) keeps writing with
// nobody signed in.
#include "restaurant_workshop_fixture.h"

#include "core/db/signed_in_gate.h"
#include "core/db/table_sql.h"
#include "core/services/auto_backup.h"
#include "core/services/backup_service.h"
#include "core/services/cash_service.h"
#include "core/services/device_letter.h"
#include "core/services/document_service.h"
#include "core/services/money_service.h"
#include "core/services/number_clash.h"
#include "core/services/pharmacy_service.h"
#include "core/services/presets.h"
#include "core/services/product_form_save.h"
#include "core/services/product_import.h"
#include "core/services/purchase_orders.h"
#include "core/services/restaurant_paid_twice.h"
#include "core/services/return_cases.h"
#include "core/services/signed_in.h"
#include "core/services/stock_service.h"
#include "core/services/undecided_credit_notes.h"
#include "core/services/user_service.h"
#include "core/services/voucher_service.h"
#include "core/services/workers_service.h"
#include "core/sync/sync_message.h"
#include "core/sync/sync_service.h"
#include "support/undecided_credit_notes.h"

#include <QDir>
#include <QJsonArray>

#include <functional>
#include <variant>
#include <vector>

using namespace vantrel;
using vantrel::test::await;

namespace {

// Waits for a write, whatever it gives back.
template <class T>
void done(QFuture<T> f) {
    // await rethrows what the write threw, which is how a refusal reaches EXPECT_THROW. Waiting
    // here also means the write has ended, one way or the other, before the caller reads the store
    // again, and that a service made as a temporary in the same expression lives until then.
    await(std::move(f));
}

}  // namespace

// Starts each test with a shop set up, its owner signed in, and a product, a customer and a
// supplier to work on. Helpers such as receipt, job and orderWithItem go through the same services
// as the cases, so they too are refused once the gate says nobody is signed in: call them before
// ending the session. The using lines are needed because askedWrites is a free function and can't
// reach the protected members of the bases.
class PersonWrites : public test::RestaurantWorkshopFixture {
public:
    // What the table of writes below reaches.
    using RestaurantWorkshopFixture::advance;
    using RestaurantWorkshopFixture::clock;
    using RestaurantWorkshopFixture::db;
    using RestaurantWorkshopFixture::dir;
    using RestaurantWorkshopFixture::items;
    using RestaurantWorkshopFixture::now;
    using RestaurantWorkshopFixture::restaurant;
    using RestaurantWorkshopFixture::shop;
    using RestaurantWorkshopFixture::sync;
    using RestaurantWorkshopFixture::workshop;

protected:
    // The order matters. The base opens the store, setup then creates the owner, and the gate can
    // follow that owner only once the id is known. The product and the two parties come last, so
    // they are saved with the gate already in force and somebody signed in.
    void SetUp() override {
        RestaurantWorkshopFixture::SetUp();
        owner = await(shop->setup(QStringLiteral("Shop"), QStringLiteral("en"), QStringLiteral("Amina"),
                                  QStringLiteral("1234"), QStringLiteral("grocery")));
        // As the program's shared state does once the owner has signed in.
        db->signedIn().follow(owner.id);
        documents = std::make_unique<DocumentService>(*db, QStringLiteral("dev-1"), clock());
        cash = std::make_unique<CashService>(*db, QStringLiteral("dev-1"), clock());
        money = std::make_unique<MoneyService>(*db, QStringLiteral("dev-1"), clock());
        stock = std::make_unique<StockService>(*db, QStringLiteral("dev-1"), clock());
        users = std::make_unique<UserService>(*db, QStringLiteral("dev-1"), clock());
        milk = product(QStringLiteral("Milk"), 12000, 50000);
        client = customer();
        supplier = customer(0, 0, QStringLiteral("supplier"));
    }

public:
    // Every row of every table of the store file, as text: what "nothing stored" is checked against.
    QString contents() {
        // Gives one line for each table name and one for each of its rows, with the values joined
        // by a bar: a table t holding (1, x) and (2, y) becomes t, 1|x, 2|y. Tables are sorted by
        // name so that two readings of an unchanged store compare equal. The names come from the
        // schema itself, so a table added later is covered without a change here. It only reads,
        // which works with nobody signed in as well.
        return sync([](db::Session& s) {
            QStringList out;
            for (const db::ResultRow& t : s.query(
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
                const QString table = t.text(QStringLiteral("name"));
                out << table;
                for (const db::ResultRow& r : s.query(QStringLiteral("SELECT * FROM ") + db::quoteIdent(table))) {
                    QStringList values;
                    for (const db::SqlValue& v : r.values()) values << db::sqlValueText(v);
                    out << values.join(u'|');
                }
            }
            return out.join(u'\n');
        });
    }

    // A sale at the till of 2000 milk at its own price. It serves both as preparation, for the
    // cases that cancel or return a sale, and as the write under test in the till case.
    db::Document receipt() {
        Sale sale;
        sale.cart.push_back(CartLine{milk, 2000, milk.price, 0});
        return await(shop->checkout(sale));
    }
    // Makes a document of the given kind with a single milk line of 1000, paid in cash terms and
    // entered under the owner. The order case later receives exactly this 1000.
    db::Document saved(const QString& kind, const QString& party) {
        return await(documents->save(kind, {DocLine{milk.id, milk.name, 1000, milk.price}}, QStringLiteral("cash"),
                                     std::nullopt, 0, party, owner.id));
    }
    // front needs at least one line; receipt and saved both make documents with exactly one, so
    // the first line is also the only one.
    QString firstLineOf(const QString& documentId) { return await(documents->linesOf(documentId)).front().id; }
    // A new job on each call, so a case that delivers a job or changes its status doesn't disturb
    // the job of another case.
    db::Job job() {
        NewJob j;
        j.partyId = client;
        j.device = QStringLiteral("Phone X");
        j.issue = QStringLiteral("Screen broken");
        j.estimate = 150000;
        return await(workshop->createJob(j));
    }
    // Opens an order and puts one milk item on it. Cases that need an item id pass the result to
    // itemOf, which takes the first item and so relies on the order not being empty.
    QString orderWithItem() {
        const QString order = await(restaurant->openOrder(std::nullopt, owner.id));
        await(restaurant->addItem(order, milk));
        return order;
    }
    QString itemOf(const QString& order) { return items(order).front().id; }
    QString cashAccount() { return await(money->accounts()).front().id; }
    // Two credit notes of an earlier version that name no sale, each of which two sales could have
    // brought back (cu-0 and cu-1; their sales su-0 … su-3), written once.
    void undecidedCreditNotes() {
        // std::exchange sets the flag and hands back its former value: the first call sees false
        // and writes the notes, a later one sees true and returns. Two cases of askedWrites need
        // these notes and run on the same store, and the notes have fixed ids, so they must not be
        // written again.
        if (std::exchange(undecidedWritten, true)) return;
        test::addUndecidedCreditNotes(*db, 2, 2);
    }
    // Belongs to the fixture object, which GoogleTest builds anew for each test, so it starts
    // false with each new store.
    bool undecidedWritten = false;
    db::Employee employee() {
        const QString id = await(money->saveEmployee(std::nullopt, QStringLiteral("Amine"), QStringLiteral("month"),
                                                     std::nullopt, 0, 3000000));
        // Read back by id because pay takes the whole Employee, not just its id. The row was saved
        // just above, so the result is dereferenced without a check.
        return *await(money->employee(id));
    }

    db::User owner;
    db::Product milk;
    QString client, supplier;
    // These are built on the store that SetUp opens. A test that puts another AppDatabase into db
    // has to build its own services on it, as the tests further down do, because these still
    // belong to the first one.
    std::unique_ptr<DocumentService> documents;
    std::unique_ptr<CashService> cash;
    std::unique_ptr<MoneyService> money;
    std::unique_ptr<StockService> stock;
    std::unique_ptr<UserService> users;
};

namespace {

// A write a person asks for: `prepare` makes what it needs (signed in) and gives the write.
// `stores`: the write, let through, changes the store (some only mark what is already so).
struct Asked {
    // Shown through SCOPED_TRACE when a check fails, and so the quickest way to tell which row of
    // the table it was.
    const char* what;
    // Two steps, so that the preparation can be kept out of the comparison. The outer function
    // runs signed in and may write; the function it returns is the write under test and is called
    // twice, first to be refused and then to go through. The returned function outlives the locals
    // of the outer one, so it must capture ids by value; the fixture itself outlives both and is
    // captured by reference.
    std::function<std::function<void()>(PersonWrites&)> prepare;
    // Set to false where the let-through write may rightly find nothing to change. The refusal,
    // the unchanged store and the absence of an exception are still checked for such a row; only
    // the check for a difference is left out.
    bool stores = true;
};

// The rows run in this order on one store, and what a row writes stays there for the next ones. A
// case should therefore make the records it needs in its own preparation, and a case that removes
// something shared must be followed by one that puts it back. Starting the store afresh stays
// last, because the rows before it count on the owner, the product and the parties from SetUp.
std::vector<Asked> askedWrites() {
    using F = std::function<void()>;
    return {
        // documents and their payments
        {"a document saved",
         [](PersonWrites& t) -> F {
             // This line names no product, only a text and a price, so the invoice case doesn't
             // depend on milk.
             return [&t] {
                 done(t.documents->save(db::documentKinds::invoice, {DocLine{std::nullopt, QStringLiteral("Delivery"), 1000, 25000}},
                                        QStringLiteral("cash"), std::nullopt, 25000, t.client, std::nullopt));
             };
         }},
        {"a quote invoiced",
         [](PersonWrites& t) -> F {
             // The quote is saved during preparation, so it is already part of the snapshot and
             // only the conversion counts as the write under test.
             const QString quote = t.saved(db::documentKinds::quote, t.client).id;
             return [&t, quote] { done(t.documents->convertQuote(quote, t.owner.id)); };
         }},
        {"a sale cancelled",
         [](PersonWrites& t) -> F {
             const QString sale = t.receipt().id;
             return [&t, sale] { done(t.documents->cancel(sale, t.owner.id)); };
         }},
        {"goods brought back",
         [](PersonWrites& t) -> F {
             // The receipt sold 2000 and the case brings back 1000 of it, so the return stays
             // within what was sold. The credit note refers to the line of the sale by its id,
             // which is why the line is looked up first.
             const QString sale = t.receipt().id;
             const QString line = t.firstLineOf(sale);
             return [&t, sale, line] {
                 done(t.documents->creditNoteForReturn(sale, {{line, 1000}}, QStringLiteral("cash"), t.owner.id));
             };
         }},
        {"answers about old credit notes",
         [](PersonWrites& t) -> F {
             const QString sale = t.receipt().id;
             // The list of answers is empty, so no change to the store is expected even when
             // signed in, and the row is marked as not storing.
             return [&t, sale] { done(t.documents->answerCreditNoteQuestions(sale, {}, t.owner.id)); };
         },
         false},
        {"an order received",
         [](PersonWrites& t) -> F {
             const QString order = t.saved(db::documentKinds::order, t.supplier).id;
             const QString line = t.firstLineOf(order);
             return [&t, order, line] {
                 done(t.documents->purchaseOrders().receiveOrder(order, {{line, 1000}}, t.owner.id));
             };
         }},
        {"the stamp duty rate", [](PersonWrites& t) -> F { return [&t] { done(t.documents->setStampRateBp(150)); }; }},
        // the till
        {"a sale at the till", [](PersonWrites& t) -> F { return [&t] { t.receipt(); }; }},
        {"a voucher sold",
         [](PersonWrites& t) -> F {
             // The service is a temporary, which lives until the end of the full expression. done
             // waits inside that expression, so the service is still there while its write runs;
             // keeping the future and waiting later would lose that.
             return [&t] { done(VoucherService(*t.db, QStringLiteral("dev-1")).sell(100000)); };
         }},
        {"store credit issued",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(VoucherService(*t.db, QStringLiteral("dev-1")).issueCredit(5000, std::nullopt, t.client));
             };
         }},
        {"a voucher spent",
         [](PersonWrites& t) -> F {
             // Selling is itself a refused write, so the voucher has to be sold in the
             // preparation. The case then spends 1000 of its 100000; the refused first call must
             // leave that balance untouched for the second.
             const QString code = await(VoucherService(*t.db, QStringLiteral("dev-1")).sell(100000)).code;
             return [&t, code] { done(VoucherService(*t.db, QStringLiteral("dev-1")).spend(code, 1000)); };
         }},
        // parties and their payments
        {"a customer saved",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(t.shop->saveParty(db::PartiesCompanion::insert(QStringLiteral("customer"), QStringLiteral("Tom"))));
             };
         }},
        {"a customer deleted", [](PersonWrites& t) -> F { return [&t] { done(t.shop->deleteParty(t.client)); }; }},
        {"a customer restored",
         [](PersonWrites& t) -> F {
             // The row before this one leaves the client deleted, and this deletes it again so
             // that the case doesn't depend on that row. The restore at the end matters to later
             // rows, since the payments that follow are recorded for this same client.
             await(t.shop->deleteParty(t.client));
             return [&t] { done(t.shop->restoreParty(t.client)); };
         }},
        {"a payment on a customer's account",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(t.shop->recordPayment(t.client, 5000, std::nullopt, QStringLiteral("cash"), std::nullopt,
                                            t.owner.id));
             };
         }},
        {"a cheque cleared",
         [](PersonWrites& t) -> F {
             // A cheque with a due date ten days ahead gives the case something to clear.
             await(t.shop->recordPayment(t.client, 5000, t.now().addDays(10), QStringLiteral("cheque"), std::nullopt,
                                         t.owner.id));
             const QString cheque = t.sync([](db::Session& s) {
                 // The payment's id is found by its method. That works because this is the one
                 // case that asks for a cheque payment; another one recorded earlier in the table
                 // could be picked instead.
                 return s.payments().selectOne(QStringLiteral("\"method\" = 'cheque'"))->id;
             });
             return [&t, cheque] { done(t.shop->cheques().markCleared(cheque)); };
         }},
        // products and stock
        {"a product saved",
         [](PersonWrites& t) -> F {
             return [&t] { done(t.shop->saveProduct(db::ProductsCompanion::insert(QStringLiteral("Tea")), 1000)); };
         }},
        {"a product saved from its form",
         [](PersonWrites& t) -> F {
             return [&t] {
                 // The request is built inside the write, so the refused call and the one let
                 // through each start from a fresh form.
                 ProductFormSave request;
                 request.values = db::ProductsCompanion::insert(QStringLiteral("Coffee"));
                 request.openingStock = 3000;
                 done(ProductFormStore(*t.db, QStringLiteral("dev-1")).save(request));
             };
         }},
        {"a category added",
         [](PersonWrites& t) -> F {
             return [&t] { done(ProductFormStore(*t.db, QStringLiteral("dev-1")).addCategory(QStringLiteral("Dairy"))); };
         }},
        {"a product deleted", [](PersonWrites& t) -> F { return [&t] { done(t.shop->deleteProduct(t.milk.id, t.owner.id)); }; }},
        {"a product restored",
         [](PersonWrites& t) -> F {
             // As with the customer, this row ends with milk back in place, and the rows after it
             // adjust, count, sell and serve that product. Moving it away from the deletion just
             // above would leave them a deleted one.
             await(t.shop->deleteProduct(t.milk.id, t.owner.id));
             return [&t] { done(t.shop->restoreProduct(t.milk.id)); };
         }},
        {"a stock adjustment",
         [](PersonWrites& t) -> F { return [&t] { done(t.shop->adjustStock(t.milk.id, 7000, t.owner.id)); }; }},
        {"other barcodes",
         [](PersonWrites& t) -> F {
             // The code is given to milk itself, which product saved without a barcode.
             return [&t] { done(t.shop->setExtraBarcodes(t.milk.id, {QStringLiteral("6130000000015")})); };
         }},
        {"barcodes given", [](PersonWrites& t) -> F { return [&t] { done(t.shop->assignBarcodes()); }; }},
        {"prices changed in bulk",
         [](PersonWrites& t) -> F { return [&t] { done(t.stock->bulkPriceChange(std::nullopt, 0, t.owner.id, 10.0)); }; }},
        {"a loss", [](PersonWrites& t) -> F {
             return [&t] { done(t.stock->recordLoss(t.milk.id, 1000, std::nullopt, t.owner.id)); };
         }},
        {"a stock count",
         [](PersonWrites& t) -> F { return [&t] { done(t.stock->applyCount({{t.milk.id, 4000}}, t.owner.id)); }; }},
        {"products imported",
         [](PersonWrites& t) -> F {
             return [&t] {
                 // A sheet of one data row: the header gives the column names and the row gives
                 // Sugar with its price as text. The column mapping is guessed from that header,
                 // so the names in it must stay ones that guessMapping recognises, or the
                 // let-through import would store nothing.
                 SheetData sheet;
                 sheet.header = {QStringLiteral("name"), QStringLiteral("price")};
                 sheet.rows = {{QStringLiteral("Sugar"), QStringLiteral("90")}};
                 done(ImportService(*t.db, QStringLiteral("dev-1"))
                          .importProducts(sheet, ImportService::guessMapping(sheet.header), 0, t.owner.id));
             };
         }},
        {"a batch received",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(PharmacyService(*t.db, QStringLiteral("dev-1"))
                          .receiveBatch(true, QStringLiteral("B1"), t.now().addDays(90), t.milk.id, 2000));
             };
         }},
        {"a batch deleted",
         [](PersonWrites& t) -> F {
             // The batch is received here rather than taken from the row above, so the deletion
             // has a known id of its own to work on.
             const QString batch = await(PharmacyService(*t.db, QStringLiteral("dev-1"))
                                             .receiveBatch(false, QStringLiteral("B2"), t.now().addDays(90), t.milk.id, 2000));
             return [&t, batch] { done(PharmacyService(*t.db, QStringLiteral("dev-1")).deleteBatch(batch)); };
         }},
        // the workshop
        {"a repair job", [](PersonWrites& t) -> F { return [&t] { t.job(); }; }},
        {"a job's estimate",
         [](PersonWrites& t) -> F {
             const QString id = t.job().id;
             return [&t, id] {
                 db::JobsCompanion changes;
                 // Must differ from the 150000 that job sets. With the same estimate the
                 // let-through update might leave the store as it was, and the check for a
                 // difference would fail.
                 changes.estimate = 200000;
                 done(t.workshop->update(id, changes));
             };
         }},
        {"a job's status",
         [](PersonWrites& t) -> F {
             const QString id = t.job().id;
             return [&t, id] { done(t.workshop->setStatus(id, db::jobStatuses::inProgress)); };
         }},
        {"a job delivered",
         [](PersonWrites& t) -> F {
             const QString id = t.job().id;
             return [&t, id] { done(t.workshop->deliver(id, std::nullopt)); };
         }},
        {"a part used", [](PersonWrites& t) -> F {
             const QString id = t.job().id;
             return [&t, id] { done(t.workshop->addPart(id, t.milk)); };
         }},
        {"a part taken off",
         [](PersonWrites& t) -> F {
             const QString id = t.job().id;
             // A part has to be on the job before it can be taken off. The job is new and gets
             // just this one, so the first part listed is the right one.
             await(t.workshop->addPart(id, t.milk));
             const QString part = await(t.workshop->parts(id)).front().id;
             return [&t, part] { done(t.workshop->removePart(part)); };
         }},
        // the restaurant
        {"a table saved", [](PersonWrites& t) -> F { return [&t] { done(t.restaurant->saveTable(QStringLiteral("T9"))); }; }},
        {"a table deleted",
         [](PersonWrites& t) -> F {
             // The table cases use names of their own, T9, T8, T7 and T6, because the tables saved
             // by earlier rows remain in the store.
             const QString table = await(t.restaurant->saveTable(QStringLiteral("T8")));
             return [&t, table] { done(t.restaurant->deleteTable(table)); };
         }},
        {"an order opened",
         [](PersonWrites& t) -> F { return [&t] { done(t.restaurant->openOrder(std::nullopt, t.owner.id)); }; }},
        {"an order moved",
         [](PersonWrites& t) -> F {
             // Both ends of the move are made in the preparation: an order opened without a table,
             // and a new table to move it to.
             const QString order = t.orderWithItem();
             const QString table = await(t.restaurant->saveTable(QStringLiteral("T7")));
             return [&t, order, table] { done(t.restaurant->moveOrder(order, table)); };
         }},
        {"an order cancelled",
         [](PersonWrites& t) -> F {
             const QString order = t.orderWithItem();
             return [&t, order] { done(t.restaurant->cancelOrder(order)); };
         }},
        {"a dish added",
         [](PersonWrites& t) -> F {
             // Opened without an item, unlike orderWithItem, so that adding the dish is left as
             // the write under test.
             const QString order = await(t.restaurant->openOrder(std::nullopt, t.owner.id));
             return [&t, order] { done(t.restaurant->addItem(order, t.milk)); };
         }},
        {"a dish's quantity",
         [](PersonWrites& t) -> F {
             const QString item = t.itemOf(t.orderWithItem());
             return [&t, item] { done(t.restaurant->setQty(item, 3000)); };
         }},
        {"a dish ready",
         [](PersonWrites& t) -> F {
             const QString item = t.itemOf(t.orderWithItem());
             return [&t, item] { done(t.restaurant->setItemStatus(item, db::orderItemStatuses::ready)); };
         }},
        {"an order sent to the kitchen",
         [](PersonWrites& t) -> F {
             const QString order = t.orderWithItem();
             return [&t, order] { done(t.restaurant->sendToKitchen(order)); };
         }},
        {"an order paid",
         [](PersonWrites& t) -> F {
             const QString order = t.orderWithItem();
             return [&t, order] { done(t.restaurant->markPaid(order, std::nullopt)); };
         }},
        {"a guest's share paid",
         [](PersonWrites& t) -> F {
             const QString order = t.orderWithItem();
             const QString item = t.itemOf(order);
             // Paying a share names the receipt it was paid with, so a real receipt is made first.
             // It comes from a separate sale at the till, not from the order.
             const QString receipt = t.receipt().id;
             return [&t, order, item, receipt] {
                 done(t.restaurant->removePaidPart(order, {{item, 1000}}, receipt));
             };
         }},
        {"an order paid twice marked handled",
         [](PersonWrites& t) -> F {
             PaidTwice paid;
             paid.orderId = t.orderWithItem();
             paid.kind = QStringLiteral("dine");
             // Two receipts stand for the same order paid two times. The lists are filled
             // together, so the number and the id at one position belong to the same receipt.
             for (int i = 0; i < 2; ++i) {
                 const db::Document receipt = t.receipt();
                 paid.receipts << receipt.number;
                 paid.receiptIds << receipt.id;
             }
             return [&t, paid] { done(t.restaurant->markPaidTwiceHandled(paid)); };
         }},
        {"a delivery taken",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(t.restaurant->openDelivery(QStringLiteral("Sam"), std::nullopt, std::nullopt, 20000, t.owner.id));
             };
         }},
        {"a delivery changed",
         [](PersonWrites& t) -> F {
             const QString order =
                 await(t.restaurant->openDelivery(QStringLiteral("Sam"), std::nullopt, std::nullopt, 20000, t.owner.id));
             return [&t, order] {
                 // Only the name is set, from Sam to Samir, which is enough for the store to
                 // differ afterwards.
                 DeliveryUpdate changes;
                 changes.name = QStringLiteral("Samir");
                 done(t.restaurant->updateDelivery(order, changes));
             };
         }},
        {"a booking",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(t.restaurant->saveReservation(std::nullopt, QStringLiteral("Benali"), t.now().addDays(1), 4,
                                                    std::nullopt, std::nullopt, std::nullopt));
             };
         }},
        {"a booking cancelled",
         [](PersonWrites& t) -> F {
             const QString booking = await(t.restaurant->saveReservation(
                 std::nullopt, QStringLiteral("Benali"), t.now().addDays(1), 4, std::nullopt, std::nullopt, std::nullopt));
             return [&t, booking] {
                 done(t.restaurant->setReservationStatus(booking, db::reservationStatuses::cancelled));
             };
         }},
        {"guests seated",
         [](PersonWrites& t) -> F {
             const QString table = await(t.restaurant->saveTable(QStringLiteral("T6")));
             // The booking is for the present moment and already has a table, so the guests can be
             // seated at once.
             const QString id = await(t.restaurant->saveReservation(std::nullopt, QStringLiteral("Benali"), t.now(), 4,
                                                                    std::nullopt, std::nullopt, table));
             // seat takes the reservation itself while saveReservation gives back an id, so the
             // row is read in between. Capturing id by reference is fine here because sync waits
             // for the read.
             const db::Reservation booking = *t.sync([&](db::Session& s) { return s.reservations().byId(id); });
             return [&t, booking] { done(t.restaurant->seat(booking, t.owner.id)); };
         }},
        // the drawer, expenses, accounts and staff
        {"the drawer opened", [](PersonWrites& t) -> F { return [&t] { done(t.cash->open(500000, t.owner.id)); }; }},
        {"the drawer closed",
         [](PersonWrites& t) -> F {
             // The row before leaves the drawer open once it is let through, so open is called
             // again here and must not throw for the table to go on. The two cash movement rows
             // open it as well, since this one ends with it closed.
             await(t.cash->open(500000, t.owner.id));
             return [&t] { done(t.cash->close(500000, t.owner.id)); };
         }},
        {"cash in",
         [](PersonWrites& t) -> F {
             await(t.cash->open(500000, t.owner.id));
             return [&t] { done(t.cash->move(50000, true, QStringLiteral("deposit"), std::nullopt, t.owner.id)); };
         }},
        {"cash out",
         [](PersonWrites& t) -> F {
             await(t.cash->open(500000, t.owner.id));
             return [&t] { done(t.cash->move(50000, false, QStringLiteral("withdrawal"), std::nullopt, t.owner.id)); };
         }},
        {"an expense",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(t.cash->addExpense(30000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, t.owner.id));
             };
         }},
        {"an expense deleted",
         [](PersonWrites& t) -> F {
             // The expense is both made and known by id before the snapshot, so the difference
             // found afterwards comes from the deletion alone.
             const QString expense = await(
                 t.cash->addExpense(30000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, t.owner.id));
             return [&t, expense] { done(t.cash->deleteExpense(expense)); };
         }},
        {"an expense restored",
         [](PersonWrites& t) -> F {
             const QString expense = await(
                 t.cash->addExpense(30000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, t.owner.id));
             await(t.cash->deleteExpense(expense));
             return [&t, expense] { done(t.cash->restoreExpense(expense)); };
         }},
        {"an account's opening balance",
         [](PersonWrites& t) -> F {
             const QString account = t.cashAccount();
             return [&t, account] { done(t.money->saveAccount(account, 100000)); };
         }},
        {"a transfer",
         [](PersonWrites& t) -> F {
             // The transfer needs two different accounts. None is made here, so the case relies on
             // the store having at least two of them after setup.
             const auto accounts = await(t.money->accounts());
             const QString from = accounts.at(0).id, to = accounts.at(1).id;
             return [&t, from, to] { done(t.money->transfer(10000, from, std::nullopt, to, t.owner.id)); };
         }},
        {"an employee saved", [](PersonWrites& t) -> F { return [&t] { t.employee(); }; }},
        {"an employee paid",
         [](PersonWrites& t) -> F {
             // Paying is tried on a new employee, so nothing paid or clocked for an earlier one
             // plays a part.
             const db::Employee e = t.employee();
             return [&t, e] { done(t.money->pay(e, 100000, true, QStringLiteral("cash"), t.owner.id)); };
         }},
        {"an employee clocked in",
         [](PersonWrites& t) -> F {
             const QString e = t.employee().id;
             return [&t, e] { done(WorkersService(*t.db, QStringLiteral("dev-1"), t.clock()).clockIn(e)); };
         }},
        {"an employee clocked out",
         [](PersonWrites& t) -> F {
             const QString e = t.employee().id;
             await(WorkersService(*t.db, QStringLiteral("dev-1"), t.clock()).clockIn(e));
             // Moves the fixture's clock on by 3600, so that clocking out falls later than
             // clocking in. Both services are separate objects but are given the same clock. The
             // change isn't undone: the rows after this one run at the later time.
             t.advance(3600);
             return [&t, e] { done(WorkersService(*t.db, QStringLiteral("dev-1"), t.clock()).clockOut(e)); };
         }},
        // users and settings
        {"a user added",
         [](PersonWrites& t) -> F {
             return [&t] {
                 done(t.users->addUser(QStringLiteral("Yasmine"), QStringLiteral("5678"), QStringLiteral("cashier"),
                                       false, t.owner.id));
             };
         }},
        {"a cashier added",
         [](PersonWrites& t) -> F { return [&t] { done(t.shop->addUser(QStringLiteral("Lina"), QStringLiteral("5678"))); }; }},
        {"a user's role",
         [](PersonWrites& t) -> F {
             // A user other than the owner is needed to have a role changed by the owner. The
             // users added by the rows above stay in the store, so each row brings a name of its
             // own.
             const QString sara = await(t.users->addUser(QStringLiteral("Sara"), QStringLiteral("5678"),
                                                         QStringLiteral("cashier"), false, t.owner.id))
                                      .id;
             return [&t, sara] {
                 done(t.users->update(sara, t.owner.id, QStringLiteral("manager"), std::nullopt, std::nullopt));
             };
         }},
        {"a user's PIN",
         [](PersonWrites& t) -> F {
             const QString sara = await(t.users->addUser(QStringLiteral("Nadia"), QStringLiteral("5678"),
                                                         QStringLiteral("cashier"), false, t.owner.id))
                                      .id;
             return [&t, sara] { done(t.users->setPin(sara, QStringLiteral("9876"), false, t.owner.id)); };
         }},
        {"one's own PIN",
         [](PersonWrites& t) -> F {
             return [&t] {
                 // The old PIN has to be the one SetUp gave the owner. The change lasts for the
                 // rest of this store's life, but the other tests have their own store and can go
                 // on signing in with 1234.
                 done(t.users->changeOwnPin(t.owner, QStringLiteral("1234"), QStringLiteral("4321"), false));
             };
         }},
        {"a setting",
         [](PersonWrites& t) -> F {
             // setAskedSetting is the way for a setting a person changes, and it is the one that
             // asks the gate. Settings the program keeps for itself are written through the
             // session directly, as the last test does.
             return [&t] { done(setAskedSetting(*t.db, QStringLiteral("company_name"), QStringLiteral("Epicerie"))); };
         }},
        {"automatic backups turned off",
         [](PersonWrites& t) -> F {
             const QString folder = t.dir.filePath(QStringLiteral("copies"));
             // Without a folder set beforehand the backups would already be off, and turning them
             // off would leave the store as it was.
             await(t.db->setSetting(QStringLiteral("auto_backup_dir"), folder));
             return [&t] { done(AutoBackup::turnOff(*t.db)); };
         }},
        // notices and the owner's tools
        {"a number clash marked handled",
         [](PersonWrites& t) -> F {
             // No case sets up a clash under this number, so there may be nothing to mark and the
             // row doesn't ask for a difference.
             return [&t] { done(markNumberClashHandled(*t.db, QStringLiteral("TK-2025-0001"))); };
         },
         false},
        {"an old credit note tied to the sale it was made for",
         [](PersonWrites& t) -> F {
             t.undecidedCreditNotes();
             return [&t] {
                 // The note cu-0 is tied to su-0, one of the two sales that could have brought it
                 // back. The other note, cu-1, is left undecided for the next row.
                 done(linkCreditNoteToSale(*t.db, t.clock(), QStringLiteral("cu-0"), QStringLiteral("su-0"), t.owner.id,
                                           QStringLiteral("dev-1")));
             };
         }},
        {"a return case marked handled",
         [](PersonWrites& t) -> F {
             t.undecidedCreditNotes();
             // The notes are already there if the row above ran, and the call before this then
             // does nothing. cu-1 is still open at that point, so a case is expected to be found.
             const std::vector<ReturnCase> cases = t.sync([](db::Session& s) { return returnCasesIn(s, std::nullopt); });
             EXPECT_FALSE(cases.empty());
             // EXPECT_FALSE reports an empty list but lets the code go on, so back must not be
             // called without this test. The ASSERT form can't be used here, since it returns
             // without a value and this function has to give back a write.
             const ReturnCase c = cases.empty() ? ReturnCase{} : cases.back();
             return [&t, c] { done(markReturnCaseHandled(*t.db, t.clock(), c)); };
         }},
        {"old credit notes tied to their sales",
         [](PersonWrites& t) -> F {
             return [&t] {
                 // Which notes are left to tie by now isn't arranged by this row, so it is marked
                 // as not storing and only the refusal and the later success are checked.
                 done(tieEachToItsOwnCustomersSale(*t.db, t.clock(), t.owner.id, QStringLiteral("dev-1")));
             };
         },
         false},
        {"the data repaired",
         [](PersonWrites& t) -> F { return [&t] { done(BackupService(*t.db).repair()); }; }, false},
        {"the store started afresh", [](PersonWrites& t) -> F { return [&t] { done(BackupService(*t.db).wipe()); }; }},
    };
}

}  // namespace

// Takes each row through the same path: prepare while signed in, take a snapshot, end the session,
// ask and expect a refusal, compare, sign in, ask again. The same function is asked both times, so
// a refusal can't be due to other arguments.
TEST_F(PersonWrites, EveryWriteAPersonAsksForIsRefusedWithNobodySignedInAndStoresNothing) {
    for (const Asked& write : askedWrites()) {
        SCOPED_TRACE(write.what);
        const std::function<void()> ask = write.prepare(*this);
        // Taken after the preparation, whose writes would otherwise be counted as stored by the
        // refused call.
        const QString before = contents();

        // This sets the gate at once, without going through the store's queue. Nothing is pending
        // here, because the preparations wait for their writes.
        db->signedIn().follow(std::nullopt);  // the session ended: the idle sign-out, a sign-out
        EXPECT_THROW(ask(), NotSignedInException);
        // A non-fatal check, so a row that fails is reported and the loop still goes on to sign
        // the owner in again, which the next row's preparation needs.
        EXPECT_EQ(contents(), before) << "something was stored as nobody";

        db->signedIn().follow(owner.id);  // signed in again
        EXPECT_NO_THROW(ask());
        if (write.stores) {
            // Compared with the same snapshot as before. Without this check a write that quietly
            // did nothing would pass the refusal part and prove nothing about the gate.
            EXPECT_NE(contents(), before) << "the write stored nothing once signed in";
        }
    }
}

TEST_F(PersonWrites, AStoreNoSessionFollowsTakesEveryWrite) {
    // The services' own callers (tools, the tests of the services): nothing follows who is signed in.
    test::RestaurantWorkshopFixture::TearDown();
    // A store under another name in the same folder. The first one was closed just above; the
    // fixture's own TearDown will close this one, since it goes by what db holds at the end.
    db = std::make_unique<db::AppDatabase>(QStringLiteral("bare"), dir.path(), clock());
    // A gate that has never been told about a session counts as not followed and lets writes
    // through. That is a different state from being told that nobody is signed in, which the
    // second half of the test covers.
    EXPECT_FALSE(db->signedIn().followed());
    EXPECT_TRUE(db->signedIn().allowsPersonWrites());
    EXPECT_NO_THROW(await(ShopService(*db, QStringLiteral("dev-1")).saveProduct(db::ProductsCompanion::insert(QStringLiteral("Tea")))));
    // Followed from then on: nobody signed in refuses, a user lets through.
    db->signedIn().follow(std::nullopt);
    EXPECT_FALSE(db->signedIn().allowsPersonWrites());
    EXPECT_THROW(await(ShopService(*db, QStringLiteral("dev-1")).saveProduct(db::ProductsCompanion::insert(QStringLiteral("Tea")))),
                 NotSignedInException);
    // The bare store was never set up and has no such user. The gate takes the id as it is given
    // and doesn't look it up.
    db->signedIn().follow(QStringLiteral("u-1"));
    EXPECT_EQ(db->signedIn().signedInUser(), QStringLiteral("u-1"));
    EXPECT_TRUE(db->signedIn().allowsPersonWrites());
}

// The session's end takes its place in the store's queue: what was asked while someone was signed
// in is kept even when it runs after the sign-out; what is asked afterwards is refused.
TEST_F(PersonWrites, EachWriteRunsWithTheSessionItWasAskedIn) {
    // While the worker is held, the calls below only queue up, in this order: Tea, sign-out,
    // Coffee, sign-in, Sugar. On release they run one after another, so Tea still meets the
    // owner's session, Coffee meets nobody, and Sugar meets the owner again.
    test::WorkerHold busy(*db);  // the store is busy (a sync, a backup) as the session ends
    QFuture<QString> askedSignedIn = shop->saveProduct(db::ProductsCompanion::insert(QStringLiteral("Tea")));
    // followSignedIn queues the change, unlike signedIn().follow, which sets the gate directly.
    // With the direct call both changes would be over before the worker was released, and Coffee
    // would go through as the owner's.
    db->followSignedIn(std::nullopt);
    QFuture<QString> askedAfter = shop->saveProduct(db::ProductsCompanion::insert(QStringLiteral("Coffee")));
    db->followSignedIn(owner.id);
    QFuture<QString> askedSignedInAgain = shop->saveProduct(db::ProductsCompanion::insert(QStringLiteral("Sugar")));
    // Has to come before the first await, which would otherwise wait for a worker that is still
    // held.
    busy.release();
    EXPECT_NO_THROW(await(askedSignedIn));
    EXPECT_THROW(await(askedAfter), NotSignedInException);
    EXPECT_NO_THROW(await(askedSignedInAgain));
    // Two of the three, Tea and Sugar. The condition names them so that the milk saved in SetUp
    // isn't counted, and the next line makes sure that the missing one is Coffee.
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("name IN ('Tea', 'Coffee', 'Sugar')")), 2);
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("name = 'Coffee'")), 0);
}

// The first run on a new PC: nobody can be signed in before the owner exists.
TEST_F(PersonWrites, TheFirstRunsSetupAndItsExamplesAreWrittenWithNobodySignedIn) {
    test::RestaurantWorkshopFixture::TearDown();
    db = std::make_unique<db::AppDatabase>(QStringLiteral("fresh"), dir.path(), clock());
    // Set before setup runs, so that the very first write to the new store already meets a gate
    // that says nobody. ShopService and UserService are built anew below because the fixture's
    // belong to the store that was closed.
    db->signedIn().follow(std::nullopt);
    const db::User first = await(ShopService(*db, QString(), clock())
                                     .setup(QStringLiteral("Corner"), QStringLiteral("fr"), QStringLiteral("Lina"),
                                            QStringLiteral("1234"), QStringLiteral("shop")));
    EXPECT_EQ(first.role, db::roles::owner);
    // The preset and the user service need the device id the store now has, so it is read back
    // from the settings after setup.
    const QString device = await(db->setting(QStringLiteral("device_id"))).value_or(QString());
    // The preset gives back a number above zero when it has written examples. The product count on
    // the next line confirms it from the table, which can be taken without a name filter because
    // this store didn't get the fixture's milk.
    EXPECT_GT(await(applyPreset(*db, QStringLiteral("shop"), QStringLiteral("fr"), device)), 0);
    EXPECT_GT(count(QStringLiteral("products")), 0);
    UserService firstUsers(*db, device, clock());
    EXPECT_FALSE(await(firstUsers.newRecoveryCode()).isEmpty());
}

// The sign-in page writes its own records before anyone is signed in, and the sign-out after.
TEST_F(PersonWrites, TheSignInsOwnRecordsAreWrittenWithNobodySignedIn) {
    db->signedIn().follow(std::nullopt);
    // Counted after SetUp has done its own work, so the check at the end is about the growth
    // during this test and not about a total.
    const int64_t audit = count(QStringLiteral("audit_log"));
    // The setting under this key keeps the owner's failed PINs. It may not exist yet, so the value
    // is optional, and going from no value to some value counts as a change.
    const auto failedPins = [this] { return await(db->setting(QStringLiteral("lock_") + owner.id)); };
    const std::optional<QString> before = failedPins();
    EXPECT_TRUE(std::holds_alternative<WrongPin>(await(users->signIn(owner, QStringLiteral("0000")))));
    EXPECT_NE(failedPins(), before) << "the failed PIN was not counted";
    EXPECT_TRUE(std::holds_alternative<vantrel::SignedIn>(await(users->signIn(owner, QStringLiteral("1234")))));
    await(users->signOut(owner));
    await(users->log(db::auditActions::autoLock, owner.id, owner.id));
    // The code is needed by the recovery on the next line, which sets a new PIN for it. It comes
    // after the sign-ins, which still use the old one.
    const QString code = await(users->newRecoveryCode());
    EXPECT_TRUE(await(users->recover(code, QStringLiteral("4321"))));
    // Six calls were made: a wrong PIN, a right one, a sign-out, the lock entry, a new code and a
    // recovery. At least five new audit rows are asked for, so the check holds whether or not one
    // of them leaves no row, and extra rows don't break it.
    EXPECT_GE(count(QStringLiteral("audit_log")), audit + 5);
}

// What another PC sends, a backup put back, the automatic backup and the device letter are the
// program's own work: they come in whoever is signed in here, nobody included.
TEST_F(PersonWrites, RestoresReplicationAndBackgroundWorkWriteWithNobodySignedIn) {
    db->signedIn().follow(std::nullopt);

    // A backup of another store put back.
    QTemporaryDir otherDir;
    // This store's gate follows no session, so the setup and the products of the other shop are
    // taken although nobody is signed in on the store under test. Only db has been told that
    // nobody is there.
    db::AppDatabase other(QStringLiteral("other"), otherDir.path());
    ShopService otherShop(other, QStringLiteral("dev-2"));
    await(otherShop.setup(QStringLiteral("Other"), QStringLiteral("fr"), QStringLiteral("Omar"), QStringLiteral("1234"),
                          QStringLiteral("grocery")));
    await(otherShop.saveProduct(db::ProductsCompanion::insert(QStringLiteral("Olive oil"))));
    const QByteArray backup = await(BackupService(other).exportBackup());
    // The restore writes to the store under test. Olive oil was never saved there, so finding it
    // shows that the backup came in.
    await(BackupService(*db, dir.path()).restore(backup));
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("name = 'Olive oil'")), 1);

    // Rows received from another PC.
    sync::SyncService sender(other);
    sync::SyncService receiver(*db);
    await(sender.ensureSetup());
    // Both ends are set up before the changes are made and exchanged.
    await(receiver.ensureSetup());
    // Saved after the backup was exported, so it can't have arrived with the restore. Finding it
    // in the receiving store shows that apply wrote it.
    await(otherShop.saveProduct(db::ProductsCompanion::insert(QStringLiteral("Semolina"))));
    const sync::SyncBatch batch = await(sender.changesSince(0, 100000));
    await(receiver.apply(sync::toJsonArray(batch.rows), true));
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("name = 'Semolina'")), 1);

    // The automatic backup records when it ran.
    const QString folder = dir.filePath(QStringLiteral("auto"));
    // Fatal, because the backup below needs a folder to write to.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Writes the setting through the session on the worker, with no service in between. It goes
    // through with nobody signed in, which shows that the refusal comes from the services' own
    // check and not from the database.
    await(db->run([folder](db::Session& s) { s.setSetting(QStringLiteral("auto_backup_dir"), folder); }));
    // A value means that a backup was made, and the next line checks that its time was then
    // written to the store as well.
    EXPECT_TRUE(await(AutoBackup(*db, std::nullopt, clock()).runIfDue(true)).has_value());
    EXPECT_TRUE(await(db->setting(QStringLiteral("auto_backup_last"))).has_value());

    // The device letter a client keeps apart runs in the background too.
    EXPECT_NO_THROW(await(DeviceLetterService(*db).keepApart()));
    // TearDown closes only the fixture's own db, so this second store is closed here, before its
    // objects and its temporary folder go at the end of the test.
    await(other.close());
}
