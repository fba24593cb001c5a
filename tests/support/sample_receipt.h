#pragma once
// A saved receipt to print in tests: "TK-2025-0042" of 14/03/2025 for customer "Ali Haddad" (deleted
// since, as a party may be), with two lines, Milk and Bread, 220 DA in all.

#include "core/db/app_database.h"
#include "support/test_support.h"

namespace vantrel::test {

inline db::Document insertSampleReceipt(db::AppDatabase& db) {
    return await(db.transaction([](db::Session& s) {
        const db::Party ali =
            s.parties().insertReturning(db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Ali Haddad")));
        db::DocumentsCompanion d = db::DocumentsCompanion::insert(db::documentKinds::receipt, QStringLiteral("TK-2025-0042"));
        d.partyId = ali.id;
        d.date = QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC);
        d.subtotal = 18487;
        d.tax = 3513;
        d.total = 22000;
        const db::Document doc = s.documents().insertReturning(d);
        s.documentLines().insert(db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Milk"), 1000, 12000, 12000));
        db::DocumentLinesCompanion bread = db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Bread"), 4000, 2500, 10000);
        bread.position = 1;
        s.documentLines().insert(bread);
        s.parties().setDeleted(QStringLiteral("\"id\" = ?"), {ali.id}, true);
        return doc;
    }));
}

}  // namespace vantrel::test
