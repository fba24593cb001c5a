#pragma once
// A store holding many credit notes of an earlier version that name no sale, each of which several
// sales could have brought back: credit note k (AV-2025-00001 …) gives back one piece of a product
// at a price of its own, and `salesPerCase` earlier receipts of the same customer (TK-2025-000001 …)
// each sold exactly that piece at that price, so nothing in the store tells which one it came from.
// Written in one transaction, then linked as an upgraded store links the credit notes it finds
// (linkOlderCreditNotesIn), which lists them for the owner to decide.

#include <QStringList>

#include "core/db/app_database.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/session.h"
#include "test_support.h"

namespace vantrel::test {

struct UndecidedCreditNotes {
    int count = 0;
    int salesPerCase = 0;
    // The numbers of credit note k (from 0) and of its sale j (from 0).
    static QString creditNote(int k) { return QStringLiteral("AV-2025-%1").arg(k + 1, 5, 10, QLatin1Char('0')); }
    QString sale(int k, int j) const {
        return QStringLiteral("TK-2025-%1").arg(k * salesPerCase + j + 1, 6, 10, QLatin1Char('0'));
    }
    // Sale j of credit note k in the order the owner is offered them: the nearest first.
    QString offered(int k, int j) const { return sale(k, salesPerCase - 1 - j); }
    // The customers, one credit note in turn each.
    static QStringList customers() {
        return {QStringLiteral("Nadia Benali"), QStringLiteral("Karim Haddad"), QStringLiteral("محمد الأمين بوزيد"),
                QStringLiteral("Samia Cherif"), QStringLiteral("Lina Meziane")};
    }
    static QStringList products() {
        return {QStringLiteral("Café moulu 250 g"), QStringLiteral("Riz basmati 1 kg"), QStringLiteral("حليب كامل الدسم"),
                QStringLiteral("Huile d'olive 1 L"), QStringLiteral("Thé vert")};
    }
};

inline UndecidedCreditNotes addUndecidedCreditNotes(db::AppDatabase& db, int count, int salesPerCase) {
    await(db.transaction([count, salesPerCase](db::Session& s) {
        const QStringList customers = UndecidedCreditNotes::customers(), products = UndecidedCreditNotes::products();
        for (int i = 0; i < customers.size(); ++i)
            s.execute(QStringLiteral("INSERT INTO parties (id, created_at, updated_at, kind, name) VALUES (?, 1, 1, "
                                     "'customer', ?)"),
                      {QStringLiteral("pu-%1").arg(i), customers[i]});
        for (int i = 0; i < products.size(); ++i)
            s.execute(QStringLiteral("INSERT INTO products (id, created_at, updated_at, name, price) VALUES (?, 1, 1, ?, "
                                     "10000)"),
                      {QStringLiteral("ppu-%1").arg(i), products[i]});
        // Case k: product k % 5 at 100 DA + k × 0,10 DA, on customer k % 5; its sales a minute apart
        // in the year before, its credit note after them.
        const QString cases = QStringLiteral(
            "WITH RECURSIVE k(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM k WHERE k + 1 < %1), "
            "j(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM j WHERE j + 1 < %2) ")
                                  .arg(count)
                                  .arg(salesPerCase);
        const QString price = QStringLiteral("(10000 + k * 10)");
        const QString sale = QStringLiteral("(k * %1 + j)").arg(salesPerCase);
        s.execute(cases + QStringLiteral(
                              "INSERT INTO documents (id, created_at, updated_at, kind, number, party_id, date, status, "
                              "subtotal, total) SELECT 'su-' || %1, 1735689600 + %1 * 60, 1735689600 + %1 * 60, 'receipt', "
                              "printf('TK-2025-%06d', %1 + 1), 'pu-' || (k % 5), 1735689600 + %1 * 60, 'final', %2, %2 "
                              "FROM k, j")
                              .arg(sale, price));
        s.execute(cases + QStringLiteral(
                              "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, qty, "
                              "unit_price, line_total) SELECT 'lsu-' || %1, 1735689600 + %1 * 60, 1735689600 + %1 * 60, "
                              "'su-' || %1, 'ppu-' || (k % 5), (SELECT name FROM products WHERE id = 'ppu-' || (k % 5)), "
                              "1000, %2, %2 FROM k, j")
                              .arg(sale, price));
        const QString after = QStringLiteral("(1735689600 + %1 * 60 + k * 60)").arg(count * salesPerCase);
        s.execute(cases + QStringLiteral(
                              "INSERT INTO documents (id, created_at, updated_at, kind, number, party_id, date, status, "
                              "subtotal, total) SELECT 'cu-' || k, %1, %1, 'credit_note', printf('AV-2025-%05d', k + 1), "
                              "'pu-' || (k % 5), %1, 'final', %2, %2 FROM k")
                              .arg(after, price));
        s.execute(cases + QStringLiteral(
                              "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, qty, "
                              "unit_price, line_total) SELECT 'lcu-' || k, %1, %1, 'cu-' || k, 'ppu-' || (k % 5), "
                              "(SELECT name FROM products WHERE id = 'ppu-' || (k % 5)), 1000, %2, %2 FROM k")
                              .arg(after, price));
        linkOlderCreditNotesIn(s);
        s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("parties"),
                    QStringLiteral("products"), QStringLiteral("settings")});
    }));
    return {count, salesPerCase};
}

// Credit notes of an earlier version that name no sale, each of which two sales could hold: an
// invoice of its own customer and a walk-in receipt of the same piece at the same price (a price of
// its own), so that "Tie each to its own customer's sale" ties every one. Cases `from` to
// `from + count - 1`: invoices FT-2025-…, receipts TT-2025-…, credit notes AT-2025-… of that number.
inline void addCreditNotesOfOwnCustomersSale(db::AppDatabase& db, int from, int count) {
    await(db.transaction([from, count](db::Session& s) {
        s.execute(QStringLiteral("INSERT OR IGNORE INTO parties (id, created_at, updated_at, kind, name) VALUES "
                                 "('pt-0', 1, 1, 'customer', 'Nadia Benali'), ('pt-1', 1, 1, 'customer', 'Karim Haddad')"));
        s.execute(QStringLiteral("INSERT OR IGNORE INTO products (id, created_at, updated_at, name, price) VALUES "
                                 "('ppt-0', 1, 1, 'Café moulu 250 g', 10000)"));
        const QString cases = QStringLiteral("WITH RECURSIVE n(k) AS (SELECT %1 UNION ALL SELECT k + 1 FROM n WHERE k + 1 < %2) ")
                                  .arg(from)
                                  .arg(from + count);
        // Case k: its invoice, its receipt, then its credit note, a minute apart, in the year before.
        const struct {
            const char* id;
            const char* kind;
            const char* number;
            const char* party;
            int offset;
        } docs[] = {{"ti", "invoice", "FT-2025-%05d", "'pt-' || (k % 2)", 0},
                    {"tr", "receipt", "TT-2025-%05d", "NULL", 1},
                    {"tc", "credit_note", "AT-2025-%05d", "'pt-' || (k % 2)", 2}};
        for (const auto& d : docs) {
            const QString at = QStringLiteral("(1735689600 + k * 180 + %1 * 60)").arg(d.offset);
            const QString id = QLatin1String(d.id);
            // Put together by hand: the printf patterns' "%0…" would read as QString::arg's markers.
            s.execute(cases + QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, party_id, date, "
                                             "status, subtotal, total) SELECT '") +
                      id + QStringLiteral("-' || k, ") + at + QStringLiteral(", ") + at + QStringLiteral(", '") +
                      QLatin1String(d.kind) + QStringLiteral("', printf('") + QLatin1String(d.number) +
                      QStringLiteral("', k + 1), ") + QLatin1String(d.party) + QStringLiteral(", ") + at +
                      QStringLiteral(", 'final', 20000 + k, 20000 + k FROM n"));
            s.execute(cases + QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, "
                                             "label, qty, unit_price, line_total) SELECT 'l") +
                      id + QStringLiteral("-' || k, ") + at + QStringLiteral(", ") + at + QStringLiteral(", '") + id +
                      QStringLiteral("-' || k, 'ppt-0', 'Café moulu 250 g', 1000, 20000 + k, 20000 + k FROM n"));
        }
        linkOlderCreditNotesIn(s);
        s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("parties"),
                    QStringLiteral("products"), QStringLiteral("settings")});
    }));
}

// The number of the sale credit note `creditNote` (a number) counts against now; empty for none.
inline QString saleOfCreditNote(db::AppDatabase& db, const QString& creditNote) {
    return await(db.run([creditNote](db::Session& s) {
        return s.queryOne(QStringLiteral("SELECT COALESCE((SELECT sd.number FROM documents c JOIN documents sd ON "
                                         "sd.id = c.sale_id WHERE c.number = ?), '') AS n"),
                          {creditNote})
            ->text(QStringLiteral("n"));
    }));
}

}  // namespace vantrel::test
