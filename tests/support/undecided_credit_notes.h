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
