// What one line and one whole sale or document come to stays within what one payment settles
// (1 000 000 000 DA), whichever door makes them: the till's checkout and the restaurant's, every
// kind of the document save (the editor's, a workshop's invoice), an order received. A figure an
// older PC stored is no one's typing: lines copied from a stored document keep it, a product keeps
// a price it holds and takes one lower, a bulk change lowers it, an import that repeats it keeps
// its row.
#include "document_fixture.h"

#include "core/money/line_bounds.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "core/services/product_import.h"
#include "core/services/purchase_orders.h"
#include "core/services/restaurant_service.h"
#include "core/services/stock_service.h"
#include "core/services/voucher_service.h"
#include "core/services/workshop_service.h"

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

namespace k = db::documentKinds;

class PaymentBounds : public DocumentFixture {
protected:
    // Every row of the tables a sale or a document writes, as text: what "nothing stored" compares.
    QString written() {
        return sync([](db::Session& s) {
            QString out;
            for (const char* table : {"documents", "document_lines", "stock_movements", "payments", "price_history",
                                      "audit_log", "sequences", "orders", "order_items", "jobs", "products", "vouchers",
                                      "cash_movements", "expenses", "money_transfers"}) {
                out += QLatin1String(table) + QLatin1Char('\n');
                for (const db::ResultRow& r :
                     s.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table))))
                    for (const db::SqlValue& v : r.values()) out += db::sqlValueText(v) + QLatin1Char('|');
            }
            return out;
        });
    }

    // A product priced past what its form takes, as an older PC's bulk change left it.
    db::Product pricedByAnOlderPc(const QString& name, int64_t price, int64_t cost = 0) {
        const db::Product p = product(name, 1000, 0, 0);
        sync([&](db::Session& s) {
            s.execute(QStringLiteral("UPDATE products SET price = ?, cost = ? WHERE id = ?"), {price, cost, p.id});
        });
        return productById(p.id);
    }

    // A document an older PC wrote, with its lines as given: no bound of this version checked it.
    db::Document writtenByAnOlderPc(const QString& kind, const QString& number, const QString& partyId,
                                    const std::vector<DocLine>& lines, bool movesStock) {
        return sync([&](db::Session& s) {
            int64_t total = 0;
            for (const DocLine& l : lines) total += l.amount();
            db::DocumentsCompanion row = db::DocumentsCompanion::insert(kind, number);
            row.partyId = partyId;
            row.subtotal = total;
            row.total = total;
            const db::Document doc = s.documents().insertReturning(row);
            int64_t position = 0;
            for (const DocLine& l : lines) {
                db::DocumentLinesCompanion line =
                    db::DocumentLinesCompanion::insert(doc.id, l.label, l.qty, l.unitPrice, l.amount());
                line.productId = l.productId;
                line.position = position++;
                s.documentLines().insert(line);
                if (movesStock && l.productId) {
                    db::StockMovementsCompanion move =
                        db::StockMovementsCompanion::insert(*l.productId, -l.qty, db::movementKinds::sale);
                    move.documentId = std::optional<QString>(doc.id);
                    s.stockMovements().insert(move);
                }
            }
            return doc;
        });
    }

    RestaurantService restaurant() { return RestaurantService(*db, QStringLiteral("dev-1")); }
    WorkshopService workshop() { return WorkshopService(*db, QStringLiteral("dev-1")); }
};

// The refusal's text, code, name and figure, or "none": one comparable line per door.
QString refusalOf(const std::function<void()>& door) {
    try {
        door();
        return QStringLiteral("none");
    } catch (const RefusedException& e) {
        return QStringLiteral("%1 | %2 | %3")
            .arg(QString::fromUtf8(e.what()), e.names().join(QLatin1Char(',')),
                 e.figure() ? QString::number(*e.figure()) : QStringLiteral("-"));
    }
}

// Fault: 100 000 Tea boxes at 100 000 000 DA, each figure within its field, were stored as a quote, an
// invoice, a purchase order and a purchase of 10 000 000 000 000 DA, and the till recorded 100 000 kg
// of Cheese at that price: documents no payment can settle (the "Paid now" field refuses their own
// total) and a drawer expecting 10 000 000 006 637 DA. Each door now refuses a line past
// 1 000 000 000 DA by the line's name and a sale or a document past it by its kind, with the figure,
// before anything is written; a line and a document of 1 000 000 000 DA exactly are kept.
TEST_F(PaymentBounds, EveryDoorKeepsALineAndADocumentWithinWhatAPaymentSettles) {
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    const db::Product tea = product(QStringLiteral("Tea box"), 48000, 1000, 0);
    db::ProductsCompanion weighed = db::ProductsCompanion::insert(QStringLiteral("Cheese"));
    weighed.price = 180000;
    weighed.unit = QStringLiteral("kg");
    weighed.trackStock = false;
    const db::Product cheese = productById(await(shop->saveProduct(weighed)));
    const db::Product generator = product(QStringLiteral("Generator"), kMaxUnitPrice, 0, 0, 0, false);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString atlas = party(QStringLiteral("supplier"), QStringLiteral("Atlas Wholesale"));

    const auto saving = [&](const QString& kind, std::vector<DocLine> lines, SaveOptions options = {},
                            const QString& method = QStringLiteral("cash")) {
        const bool supplier = kind == k::purchase || kind == k::order || kind == k::purchaseReturn;
        return [=, this] { save(kind, lines, supplier ? atlas : karim, options, 0, method); };
    };
    const auto selling = [&](std::vector<CartLine> cart) {
        return [=, this] {
            Sale sale;
            sale.allowWithoutStock = true;
            sale.cart = cart;
            await(shop->checkout(sale));
        };
    };
    // A table's order of `count` Generators, paid at the restaurant's till as its bill.
    const auto billing = [&](int count) {
        return [=, this] {
            RestaurantService r = restaurant();
            const QString order = await(r.openOrder(std::nullopt, std::nullopt));
            for (int i = 0; i < count; ++i) await(r.addItem(order, generator));
            await(db->transaction([&](db::Session& s) {
                Sale sale;
                sale.cart = r.cartForIn(s, order);
                const db::Document receipt = ShopService(*db, QStringLiteral("dev-1")).checkoutIn(s, sale);
                r.markPaidIn(s, order, receipt.id);
            }));
        };
    };
    // A repair with `count` Generators as parts, invoiced with the job delivered in the same save.
    const auto invoicingJob = [&](int count) {
        return [=, this] {
            WorkshopService w = workshop();
            NewJob job;
            job.partyId = karim;
            job.device = QStringLiteral("Generator set");
            job.issue = QStringLiteral("Does not start");
            job.estimate = 500000;
            const db::Job made = await(w.createJob(job));
            for (int i = 0; i < count; ++i) await(w.addPart(made.id, generator));
            std::vector<DocLine> lines = {freeLine(QStringLiteral("Repair"), 1000, job.estimate)};
            for (const db::JobPart& part : await(w.parts(made.id))) {
                DocLine l = freeLine(part.label, part.qty, part.unitPrice);
                l.productId = part.productId;
                lines.push_back(l);
            }
            await(db->transaction([&](db::Session& s) {
                const db::Document invoice = docs->saveIn(s, k::invoice, lines, QStringLiteral("transfer"), std::nullopt,
                                                          0, karim, std::nullopt);
                w.deliverIn(s, made.id, invoice.id);
            }));
        };
    };
    // An order of one Generator, received with `units` of it.
    const auto receiving = [&](int64_t units) {
        return [=, this] {
            const db::Document order = save(k::order, {line(generator, 1000, kMaxUnitPrice)}, atlas);
            const std::vector<db::DocumentLine> ordered = await(docs->linesOf(order.id));
            QHash<QString, int64_t> received;
            received.insert(ordered.at(0).id, units);
            await(docs->purchaseOrders().receiveOrder(order.id, received, std::nullopt));
        };
    };

    const QString teaPast = QStringLiteral("line amount too large: Tea box | Tea box | 1000000000000000");
    struct Case {
        QString name;
        std::function<void()> door;
        QString refused;  // "none": kept
    };
    std::vector<Case> cases;
    const QString kinds[] = {k::quote, k::invoice, k::delivery, k::proforma, k::creditNote,
                             k::purchase, k::order, k::purchaseReturn};
    for (const QString& kind : kinds) {
        cases.push_back({kind + QStringLiteral(": 100 000 boxes at 100 000 000 DA"),
                         saving(kind, {line(tea, kMaxLineQuantity, kMaxUnitPrice)}), teaPast});
        cases.push_back({kind + QStringLiteral(": a free line of 10,001 units at the dearest price"),
                         saving(kind, {freeLine(QStringLiteral("Pose"), 10'000, 100'000'00),
                                       freeLine(QStringLiteral("Fitting"), 10'001, kMaxUnitPrice)}),
                         QStringLiteral("line amount too large: Fitting | Fitting | 100010000000")});
        cases.push_back({kind + QStringLiteral(": two lines, each within, a centime past together"),
                         saving(kind, {line(tea, 20'000, 50'000'000'00), line(tea, 1000, 1)}, {}, QStringLiteral("transfer")),
                         QStringLiteral("total too large: %1 | %1 | 100000000001").arg(kind)});
        cases.push_back({kind + QStringLiteral(": a line of what a payment settles"),
                         saving(kind, {line(tea, 10'000, kMaxUnitPrice)}, {}, QStringLiteral("transfer")),
                         QStringLiteral("none")});
        cases.push_back({kind + QStringLiteral(": lines adding up to it"),
                         saving(kind, {line(tea, kMaxLineQuantity, 5000'00), line(tea, 5000, kMaxUnitPrice)}, {},
                                QStringLiteral("transfer")),
                         QStringLiteral("none")});
    }
    SaveOptions fees;
    fees.shipping = 1;
    cases.push_back({QStringLiteral("quote: delivery fees a centime past"),
                     saving(k::quote, {line(tea, 10'000, kMaxUnitPrice)}, fees),
                     QStringLiteral("total too large: quote | quote | 100000000001")});
    cases.push_back({QStringLiteral("invoice paid cash: the stamp duty past it"),
                     saving(k::invoice, {line(tea, 10'000, kMaxUnitPrice)}),
                     QStringLiteral("total too large: invoice | invoice | 101000000000")});
    cases.push_back({QStringLiteral("till: 100 000 kg of Cheese at 100 000 000 DA"),
                     selling({CartLine{cheese, kMaxLineQuantity, kMaxUnitPrice, 0}}),
                     QStringLiteral("line amount too large: Cheese | Cheese | 1000000000000000")});
    cases.push_back({QStringLiteral("till: two lines a gram past together"),
                     selling({CartLine{cheese, 5'000'001, 100'000'00, 0}, CartLine{tea, 5000, kMaxUnitPrice, 0}}),
                     QStringLiteral("total too large: receipt | receipt | 100000010000")});
    cases.push_back({QStringLiteral("till: a sale of what a payment settles"),
                     selling({CartLine{cheese, 5'000'000, 100'000'00, 0}, CartLine{tea, 5000, kMaxUnitPrice, 0}}),
                     QStringLiteral("none")});
    // Refused as the eleventh is ordered, before any bill.
    cases.push_back({QStringLiteral("restaurant: eleven Generators on one bill"), billing(11),
                     QStringLiteral("total too large: receipt | receipt | 110000000000")});
    cases.push_back({QStringLiteral("restaurant: ten Generators"), billing(10), QStringLiteral("none")});
    cases.push_back({QStringLiteral("workshop: a repair with ten Generators"), invoicingJob(10),
                     QStringLiteral("total too large: invoice | invoice | 100000500000")});
    cases.push_back({QStringLiteral("workshop: a repair with nine Generators"), invoicingJob(9), QStringLiteral("none")});
    cases.push_back({QStringLiteral("order received beyond what was ordered"), receiving(11'000),
                     QStringLiteral("line amount too large: Generator | Generator | 110000000000")});
    cases.push_back({QStringLiteral("order received up to what a payment settles"), receiving(10'000),
                     QStringLiteral("none")});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString before = written();
        EXPECT_EQ(refusalOf(c.door), c.refused);
        if (c.refused == QLatin1String("none")) {
            EXPECT_NE(written(), before);
            continue;
        }
        // A door's own rows (an order, a job) may come before its sale or document; none of the
        // sale's or the document's.
        EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("total > 100000000000 OR total < -100000000000")), 0);
        EXPECT_EQ(count(QStringLiteral("document_lines"),
                        QStringLiteral("line_total > 100000000000 OR line_total < -100000000000")),
                  0);
    }
    // What a refused door leaves: its order still open, its job still in the workshop.
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("status = 'open'")), 1);
    EXPECT_EQ(count(QStringLiteral("jobs"), QStringLiteral("delivered_at IS NULL")), 1);
}

// A refused door stores nothing at all: the same doors again, one past the bound each, on a store
// compared row for row.
TEST_F(PaymentBounds, ARefusedDoorStoresNothing) {
    const db::Product tea = product(QStringLiteral("Tea box"), 48000, 1000, 0);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString before = written();
    EXPECT_NE(refusalOf([&] { save(k::invoice, {line(tea, kMaxLineQuantity, kMaxUnitPrice)}, karim, {}, 0, QStringLiteral("transfer")); }),
              QStringLiteral("none"));
    EXPECT_NE(refusalOf([&] {
                  Sale sale;
                  sale.allowWithoutStock = true;
                  sale.cart = {CartLine{tea, 6000, 100'000'000'00, 0}, CartLine{tea, 5000, 100'000'000'00, 0}};
                  await(shop->checkout(sale));
              }),
              QStringLiteral("none"));
    EXPECT_EQ(written(), before);
}

// Fault: one piece bought at 95 000 000 DA with 10 000 000 DA of landing costs gave the product a
// cost of 105 000 000 DA, which its form then refused to save. Landing costs that would give a cost
// past what a product's form takes are refused by the product's name, with that cost, and the
// purchase with them; up to the bound they are spread, and a cost an older PC left past it comes
// down with a cheaper purchase.
TEST_F(PaymentBounds, LandingCostsThatWouldGiveACostNoFormTakesAreRefusedByName) {
    const db::Product generator = product(QStringLiteral("Generator"), 99'000'000'00, 0, 0);
    const QString atlas = party(QStringLiteral("supplier"), QStringLiteral("Atlas Wholesale"));
    SaveOptions landing;
    landing.landing = 10'000'000'00;
    const int64_t purchases = count(QStringLiteral("documents"));
    EXPECT_EQ(failure([&] { save(k::purchase, {line(generator, 1000, 95'000'000'00)}, atlas, landing); }),
              QStringLiteral("cost too large: Generator"));
    try {
        save(k::purchase, {line(generator, 1000, 95'000'000'00)}, atlas, landing);
    } catch (const RefusedException& e) {
        EXPECT_EQ(e.code(), Refusal::CostTooLarge);
        EXPECT_EQ(e.names(), QStringList{QStringLiteral("Generator")});
        EXPECT_EQ(e.figure(), 105'000'000'00);
    }
    EXPECT_EQ(count(QStringLiteral("documents")), purchases);
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'purchase'")), 0);
    EXPECT_EQ(count(QStringLiteral("price_history")), 0);
    EXPECT_EQ(productById(generator.id).cost, 0);

    landing.landing = 5'000'000'00;
    save(k::purchase, {line(generator, 1000, 95'000'000'00)}, atlas, landing);
    EXPECT_EQ(productById(generator.id).cost, kMaxUnitPrice);

    const db::Product old = pricedByAnOlderPc(QStringLiteral("Press"), 99'000'000'00, 105'000'000'00);
    sync([&](db::Session& s) {
        s.stockMovements().insert(db::StockMovementsCompanion::insert(old.id, 1000, db::movementKinds::opening));
    });
    save(k::purchase, {line(old, 1000, 95'000'000'00)}, atlas);
    EXPECT_EQ(productById(old.id).cost, 100'000'000'00);
}

// Fault: a product an older PC priced at 105 000 000 DA could not be renamed, a bulk change of −10 %
// was refused whole for it though it only lowers prices, and re-importing it unchanged left its row
// out. A figure already stored is no reason to refuse what does not make it larger: it is kept on
// other changes and may come down, a bulk change lowers it as asked (past the bound still, if so
// little), an import that repeats it keeps its row; what would raise it past the bound is refused.
TEST_F(PaymentBounds, APriceAnOlderPcStoredIsKeptAndMayComeDown) {
    const db::Product coffee = pricedByAnOlderPc(QStringLiteral("Coffee 250g"), 105'000'000'00, 104'000'000'00);
    const db::Product honey = product(QStringLiteral("Honey jar"), 90000, 0, 0);

    db::ProductsCompanion renamed;
    renamed.id = coffee.id;
    renamed.name = QStringLiteral("Coffee 250 g");
    renamed.price = coffee.price;
    renamed.cost = coffee.cost;
    await(shop->saveProduct(renamed));
    EXPECT_EQ(productById(coffee.id).name, QStringLiteral("Coffee 250 g"));
    EXPECT_EQ(productById(coffee.id).price, 105'000'000'00);

    struct Step {
        const char* name;
        int64_t price;
        const char* refused;  // none: kept
    };
    const Step steps[] = {
        {"lowered, still past the bound", 104'000'000'00, nullptr},
        {"raised back", 104'000'000'01, "price too large: Coffee 250 g"},
        {"lowered within the bound", 99'000'000'00, nullptr},
        {"raised past it again", 100'000'000'01, "price too large: Coffee 250 g"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        db::ProductsCompanion changed;
        changed.id = coffee.id;
        changed.price = step.price;
        const int64_t held = productById(coffee.id).price;
        EXPECT_EQ(failure([&] { await(shop->saveProduct(changed)); }),
                  step.refused ? QString::fromUtf8(step.refused) : QStringLiteral("none"));
        EXPECT_EQ(productById(coffee.id).price, step.refused ? held : step.price);
    }

    // The bulk change: −10 % of 105 000 000 DA is 94 500 000; −1 % of it 103 950 000, lowered still.
    StockService stock(*db, QStringLiteral("dev-1"));
    const db::Product press = pricedByAnOlderPc(QStringLiteral("Press"), 105'000'000'00);
    EXPECT_EQ(await(stock.bulkPriceChange(std::nullopt, 0, std::nullopt, -1.0)), 3);
    EXPECT_EQ(productById(press.id).price, 103'950'000'00);
    EXPECT_EQ(productById(honey.id).price, 89100);
    EXPECT_EQ(await(stock.bulkPriceChange(std::nullopt, 0, std::nullopt, -10.0)), 3);
    EXPECT_EQ(productById(press.id).price, 93'555'000'00);
    EXPECT_EQ(productById(coffee.id).price, 88'209'000'00);
    // Raising it past the bound is refused, whole, by its name.
    EXPECT_EQ(failure([&] { await(stock.bulkPriceChange(std::nullopt, 0, std::nullopt, 10.0)); }),
              QStringLiteral("price too large: Press"));
    EXPECT_EQ(productById(honey.id).price, 80190);

    // A re-import: the same figure keeps its row, a lower one goes in, a higher one is left out.
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE products SET price = ? WHERE id = ?"), {int64_t{105'000'000'00}, press.id});
    });
    ImportService import(*db, QStringLiteral("dev-1"));
    const auto importing = [&](const QString& price) {
        SheetData sheet;
        sheet.header = {QStringLiteral("Name"), QStringLiteral("Price")};
        sheet.rows = {{QStringLiteral("Press"), price}};
        ImportMapping mapping;
        mapping[ImportField::name] = 0;
        mapping[ImportField::price] = 1;
        return await(import.importProducts(sheet, mapping, 0, std::nullopt));
    };
    ImportResult same = importing(QStringLiteral("105000000"));
    EXPECT_EQ(same.updated, 1);
    EXPECT_EQ(same.skipped, 0);
    EXPECT_EQ(productById(press.id).price, 105'000'000'00);
    ImportResult higher = importing(QStringLiteral("105000001"));
    EXPECT_EQ(higher.updated, 0);
    ASSERT_EQ(higher.reasons.size(), 1u);
    EXPECT_EQ(higher.reasons[0].reason, ImportSkip::Reason::PriceTooLarge);
    ImportResult lower = importing(QStringLiteral("104000000"));
    EXPECT_EQ(lower.updated, 1);
    EXPECT_EQ(productById(press.id).price, 104'000'000'00);
}

// Fault: a delivery note of 150 000 kg an older version wrote, its goods gone, could not be
// invoiced ("line quantity too large"), so the customer could not be billed; a quote alike. Lines
// copied from a stored document keep their figures, as a return's lines do: the invoice bills the
// 150 000 kg, moves no stock again, and the order of 150 000 units is received whole or in part.
// The document made of them is new, and one payment settles it or nothing is stored.
TEST_F(PaymentBounds, LinesCopiedFromAStoredDocumentKeepTheirFigures) {
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    db::ProductsCompanion weighed = db::ProductsCompanion::insert(QStringLiteral("Flour"));
    weighed.price = 9000;
    weighed.unit = QStringLiteral("kg");
    const db::Product flour = productById(await(shop->saveProduct(weighed, 200'000'000)));
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString atlas = party(QStringLiteral("supplier"), QStringLiteral("Atlas Wholesale"));

    const db::Document delivery = writtenByAnOlderPc(k::delivery, QStringLiteral("BL-2025-0001"), karim,
                                                     {line(flour, 150'000'000, 9000)}, true);
    EXPECT_EQ(delivery.total, 13'500'000'00);
    EXPECT_EQ(stock(flour.id), 50'000'000);
    const db::Document invoice = await(docs->convertQuote(delivery.id, std::nullopt));
    EXPECT_EQ(invoice.kind, k::invoice);
    EXPECT_EQ(invoice.total, 13'635'000'00);  // the stamp duty of a cash invoice on top
    EXPECT_EQ(stock(flour.id), 50'000'000);
    EXPECT_EQ(count(QStringLiteral("document_lines"),
                    QStringLiteral("document_id = '%1' AND qty = 150000000 AND unit_price = 9000").arg(invoice.id)),
              1);
    // The copy's line names no line it brings back: that is a return's alone.
    EXPECT_EQ(count(QStringLiteral("document_lines"),
                    QStringLiteral("document_id = '%1' AND source_line_id IS NOT NULL").arg(invoice.id)),
              0);

    // A quote of 10 000 000 000 000 DA: its lines would be copied as they stand, but no payment
    // settles the invoice made of them (10 100 000 000 000 DA with its stamp duty). Nothing is
    // stored and the quote stays as it was, to be lowered first.
    const db::Document quote = writtenByAnOlderPc(k::quote, QStringLiteral("DV-2025-0001"), karim,
                                                  {line(flour, kMaxLineQuantity, kMaxUnitPrice)}, false);
    const QString before = written();
    EXPECT_EQ(refusalOf([&] { await(docs->convertQuote(quote.id, std::nullopt)); }),
              QStringLiteral("total too large: invoice | invoice | 1010000000000000"));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(document(quote.id).status, QStringLiteral("final"));

    // An order of 150 000 units: part of it, then the rest.
    const db::Document order = writtenByAnOlderPc(k::order, QStringLiteral("BC-2025-0001"), atlas,
                                                  {line(flour, 150'000'000, 5000)}, false);
    const QString ordered = await(docs->linesOf(order.id)).at(0).id;
    QHash<QString, int64_t> received;
    received.insert(ordered, 120'000'000);
    EXPECT_EQ(await(docs->purchaseOrders().receiveOrder(order.id, received, std::nullopt)).total, 6'000'000'00);
    received.insert(ordered, 30'000'000);
    EXPECT_EQ(await(docs->purchaseOrders().receiveOrder(order.id, received, std::nullopt)).total, 1'500'000'00);
    EXPECT_EQ(document(order.id).status, QStringLiteral("converted"));
    // Beyond what the line ordered, a quantity is typed anew and takes a line's bound.
    const db::Document another = writtenByAnOlderPc(k::order, QStringLiteral("BC-2025-0002"), atlas,
                                                    {line(flour, 150'000'000, 5000)}, false);
    received.clear();
    received.insert(await(docs->linesOf(another.id)).at(0).id, 150'000'001);
    EXPECT_EQ(failure([&] { await(docs->purchaseOrders().receiveOrder(another.id, received, std::nullopt)); }),
              QStringLiteral("line quantity too large: Flour"));
}

// Fault: with a stamp duty of 1 % on cash payments, a quote of 10 × 99 999 999,90 DA (999 999 999 DA)
// was converted into FA-2026-0004 of 1 009 999 998,99 DA, and so a delivery note of exactly
// 1 000 000 000 DA and a pro-forma of 999 999 999 DA with 1 DA of delivery fees: invoices no
// payment settles, which the editor would have refused beside their total. A document made from
// another is new whatever it is made of (its stamp duty, discount and fees computed anew): past
// what one payment settles it is refused by its total, nothing stored, and its source stays as it
// was. The same for an order received whole and a return of a whole sale an older PC wrote past
// it; in parts, each within the bound, they go through.
TEST_F(PaymentBounds, ADocumentMadeFromAnotherIsRefusedPastWhatAPaymentSettlesItsSourceKept) {
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    const db::Product crane = product(QStringLiteral("Crane"), kMaxUnitPrice, 0, 0, 0, false);
    const QString tom = party(QStringLiteral("customer"), QStringLiteral("Tom Reed"));
    const QString atlas = party(QStringLiteral("supplier"), QStringLiteral("Atlas Wholesale"));
    SaveOptions aDinarOfFees;
    aDinarOfFees.shipping = 100;

    struct Case {
        QString name;
        std::function<QString()> source;           // the source's id, stored as its door stores it
        std::function<void(const QString&)> door;  // what makes the document of it
        QString refused;                           // "none": made
    };
    const auto converting = [this](const QString& id) { await(docs->convertQuote(id, std::nullopt)); };
    const auto receivingEach = [this](int lines) {
        return [this, lines](const QString& id) {
            QHash<QString, int64_t> received;
            const std::vector<db::DocumentLine> ordered = await(docs->linesOf(id));
            for (int i = 0; i < lines; ++i) received.insert(ordered.at(static_cast<size_t>(i)).id, ordered.at(static_cast<size_t>(i)).qty);
            await(docs->purchaseOrders().receiveOrder(id, received, std::nullopt));
        };
    };
    const auto returning = [this](int64_t qty) {
        return [this, qty](const QString& id) {
            QtyByLine chosen;
            chosen.insert(await(docs->linesOf(id)).at(0).id, qty);
            await(docs->creditNoteForReturn(id, chosen, QStringLiteral("cash"), std::nullopt));
        };
    };
    const auto edited = [this, tom](const QString& kind, std::vector<DocLine> lines, SaveOptions options = {}) {
        return [=, this] { return save(kind, lines, tom, options, 0, QStringLiteral("transfer")).id; };
    };
    const auto older = [this, &crane, atlas, tom](const QString& kind, const QString& number, std::vector<DocLine> lines) {
        return [=, this] {
            return writtenByAnOlderPc(kind, number, kind == k::order ? atlas : tom, lines, kind == k::receipt).id;
        };
    };
    const std::vector<Case> cases = {
        {QStringLiteral("quote of 10 × 99 999 999,90 DA"), edited(k::quote, {line(crane, 10'000, 99'999'999'90)}),
         converting, QStringLiteral("total too large: invoice | invoice | 100999999899")},
        {QStringLiteral("delivery note of 1 000 000 000 DA"), edited(k::delivery, {line(crane, 10'000, kMaxUnitPrice)}),
         converting, QStringLiteral("total too large: invoice | invoice | 101000000000")},
        {QStringLiteral("pro-forma of 999 999 999 DA and 1 DA of fees"),
         edited(k::proforma, {line(crane, 10'000, 99'999'999'90)}, aDinarOfFees), converting,
         QStringLiteral("total too large: invoice | invoice | 101000000000")},
        {QStringLiteral("quote of 990 000 000 DA"), edited(k::quote, {line(crane, 9'900, kMaxUnitPrice)}), converting,
         QStringLiteral("none")},
        {QStringLiteral("order of 1 500 000 000 DA received whole"),
         older(k::order, QStringLiteral("BC-2025-0007"), {line(crane, 7'500, kMaxUnitPrice), line(crane, 7'500, kMaxUnitPrice)}),
         receivingEach(2), QStringLiteral("total too large: purchase | purchase | 150000000000")},
        {QStringLiteral("the same order, one line received"),
         older(k::order, QStringLiteral("BC-2025-0008"), {line(crane, 7'500, kMaxUnitPrice), line(crane, 7'500, kMaxUnitPrice)}),
         receivingEach(1), QStringLiteral("none")},
        {QStringLiteral("sale of 2 000 000 000 DA brought back whole"),
         older(k::receipt, QStringLiteral("TK-2025-0007"), {line(crane, 20'000, kMaxUnitPrice)}), returning(20'000),
         QStringLiteral("total too large: credit_note | credit_note | 200000000000")},
        {QStringLiteral("the same sale, half of it brought back"),
         older(k::receipt, QStringLiteral("TK-2025-0008"), {line(crane, 20'000, kMaxUnitPrice)}), returning(10'000),
         QStringLiteral("none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString id = c.source();
        const db::Document source = document(id);
        const QString before = written();
        EXPECT_EQ(refusalOf([&] { c.door(id); }), c.refused);
        if (c.refused == QLatin1String("none")) {
            EXPECT_NE(written(), before);
            continue;
        }
        EXPECT_EQ(written(), before);
        EXPECT_EQ(document(id), source);
    }
}

// Fault: ShopService::recordPayment took one cash payment of 6 130 000 000 022 DA from Karim, the
// bound being only in the payment's field. Every door that writes money changing hands at once
// refuses past what one payment settles, in its own transaction, with the amount: nothing stored.
// One payment of 1 000 000 000 DA exactly is taken.
TEST_F(PaymentBounds, EveryPaymentIsWithinWhatOnePaymentSettles) {
    const db::Product tea = product(QStringLiteral("Tea box"), 48000, 0, 0, 0, false);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString atlas = party(QStringLiteral("supplier"), QStringLiteral("Atlas Wholesale"));
    const QString employee = await(MoneyService(*db, QStringLiteral("dev-1"))
                                       .saveEmployee(std::nullopt, QStringLiteral("Nadia"), QStringLiteral("monthly"),
                                                     std::nullopt, 0, 3'000'000));
    const db::Employee nadia = *await(MoneyService(*db, QStringLiteral("dev-1")).employee(employee));
    const int64_t barcode = 6'130'000'000'022'00;
    const int64_t past = kMaxBusinessAmount + 1;

    struct Door {
        QString name;
        std::function<void(int64_t)> pay;
    };
    const std::vector<Door> doors = {
        {QStringLiteral("on account, from a customer"),
         [&](int64_t a) { await(shop->recordPayment(karim, a, std::nullopt, QStringLiteral("cash"), std::nullopt, std::nullopt)); }},
        {QStringLiteral("on account, to a supplier"),
         [&](int64_t a) { await(shop->recordPayment(atlas, a, std::nullopt, QStringLiteral("transfer"), std::nullopt, std::nullopt)); }},
        {QStringLiteral("a sale on credit, a split row"),
         [&](int64_t a) {
             Sale sale;
             sale.cart = {CartLine{tea, 1000, 48000, 0}};
             sale.credit = true;
             sale.customerId = karim;
             sale.splitRows = std::vector<SplitPayment>{{QStringLiteral("cash"), a}};
             await(shop->checkout(sale));
         }},
        {QStringLiteral("a gift voucher sold"), [&](int64_t a) { await(VoucherService(*db, QStringLiteral("dev-1")).sell(a)); }},
        {QStringLiteral("a store credit issued"),
         [&](int64_t a) { await(VoucherService(*db, QStringLiteral("dev-1")).issueCredit(a, std::nullopt, karim)); }},
        {QStringLiteral("a repair's deposit"),
         [&](int64_t a) {
             NewJob job;
             job.partyId = karim;
             job.device = QStringLiteral("Phone X");
             job.issue = QStringLiteral("Screen broken");
             job.deposit = a;
             await(workshop().createJob(job));
         }},
        {QStringLiteral("cash put in the drawer"),
         [&](int64_t a) { await(CashService(*db, QStringLiteral("dev-1")).move(a, true, QStringLiteral("in"), std::nullopt, std::nullopt)); }},
        {QStringLiteral("cash taken out"),
         [&](int64_t a) { await(CashService(*db, QStringLiteral("dev-1")).move(a, false, QStringLiteral("out"), std::nullopt, std::nullopt)); }},
        {QStringLiteral("an expense"),
         [&](int64_t a) {
             await(CashService(*db, QStringLiteral("dev-1")).addExpense(a, QStringLiteral("rent"), QStringLiteral("transfer"),
                                                                       std::nullopt, std::nullopt));
         }},
        {QStringLiteral("a pay"),
         [&](int64_t a) { await(MoneyService(*db, QStringLiteral("dev-1")).pay(nadia, a, false, QStringLiteral("transfer"), std::nullopt)); }},
        {QStringLiteral("a transfer between accounts"),
         [&](int64_t a) {
             await(MoneyService(*db, QStringLiteral("dev-1")).transfer(a, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
         }},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name.toStdString());
        for (const int64_t amount : {barcode, past}) {
            const QString before = written();
            EXPECT_EQ(refusalOf([&] { door.pay(amount); }), QStringLiteral("payment too large |  | %1").arg(amount));
            EXPECT_EQ(written(), before);
        }
        const QString before = written();
        EXPECT_EQ(refusalOf([&] { door.pay(kMaxBusinessAmount); }), QStringLiteral("none"));
        EXPECT_NE(written(), before);
    }
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("amount > 100000000000")), 0);
}

// Fault: a dish or a part an older PC priced at 104 000 000 DA was ordered without a word, and an
// order of eleven Generators at 100 000 000 DA too: the bill was refused only at its payment, the
// repair only at its invoice. What an order or a job could never be paid with is refused as it is
// ordered, nothing written; an order lowered is never refused, even one an older PC left past the
// bound.
TEST_F(PaymentBounds, WhatCouldNeverBePaidIsRefusedAsItIsOrdered) {
    const db::Product crane = pricedByAnOlderPc(QStringLiteral("Crane X"), 104'000'000'00);
    const db::Product generator = product(QStringLiteral("Generator"), kMaxUnitPrice, 0, 0, 0, false);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    RestaurantService r = restaurant();
    const QString order = await(r.openOrder(std::nullopt, std::nullopt));

    QString before = written();
    EXPECT_EQ(refusalOf([&] { await(r.addItem(order, crane)); }), QStringLiteral("unit price too large: Crane X | Crane X | -"));
    EXPECT_EQ(refusalOf([&] { await(r.addItem(order, crane, QStringLiteral("no onions"))); }),
              QStringLiteral("unit price too large: Crane X | Crane X | -"));
    EXPECT_EQ(written(), before);

    for (int i = 0; i < 10; ++i) await(r.addItem(order, generator));
    before = written();
    EXPECT_EQ(refusalOf([&] { await(r.addItem(order, generator)); }),
              QStringLiteral("total too large: receipt | receipt | 110000000000"));
    // A second line of its own (a note) would take the order past it all the same.
    EXPECT_EQ(refusalOf([&] { await(r.addItem(order, generator, QStringLiteral("blue"))); }),
              QStringLiteral("total too large: receipt | receipt | 110000000000"));
    const std::vector<OpenOrder> open = sync([&](db::Session& s) { return r.openOrdersIn(s); });
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(open[0].items.size(), 1u);
    const QString item = open[0].items[0].id;
    EXPECT_EQ(refusalOf([&] { await(r.setQty(item, 11'000)); }),
              QStringLiteral("total too large: receipt | receipt | 110000000000"));
    EXPECT_EQ(written(), before);

    // Left past it by another PC: lowered, it is taken; raised, it is not.
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE order_items SET qty = 12000 WHERE id = ?"), {item});
        return 0;
    });
    EXPECT_EQ(refusalOf([&] { await(r.setQty(item, 11'000)); }), QStringLiteral("none"));
    EXPECT_EQ(refusalOf([&] { await(r.setQty(item, 11'500)); }),
              QStringLiteral("total too large: receipt | receipt | 115000000000"));
    EXPECT_EQ(refusalOf([&] { await(r.setQty(item, 10'000)); }), QStringLiteral("none"));

    NewJob job;
    job.partyId = karim;
    job.device = QStringLiteral("Crane X");
    job.issue = QStringLiteral("Does not lift");
    WorkshopService w = workshop();
    const db::Job made = await(w.createJob(job));
    before = written();
    EXPECT_EQ(refusalOf([&] { await(w.addPart(made.id, crane)); }), QStringLiteral("unit price too large: Crane X | Crane X | -"));
    EXPECT_EQ(count(QStringLiteral("job_parts")), 0);
    EXPECT_EQ(refusalOf([&] { await(w.addPart(made.id, generator)); }), QStringLiteral("none"));
}

}  // namespace
