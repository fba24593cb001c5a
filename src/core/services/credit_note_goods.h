#pragma once
// What a credit note (or a sale) holds, as the owner needs it to tell one case from another in a
// long list: its number, date, party and total, and each line's name, quantity and unit price.
// One read for many documents at once (the rows of a list of thousands), by id.
//
//   continueOn(this, readCreditNoteGoods(scope->db(), ids))
//       .then([this](const std::vector<CreditNoteGoods>& goods) { model->setGoods(goods); });

#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

namespace db {
class AppDatabase;
class Session;
}  // namespace db

struct CreditNoteGoods {
    QString id;
    QString number;
    int64_t date = 0;                  // UTC seconds
    std::optional<QString> partyName;  // none: a walk-in customer's (or a party since removed)
    int64_t total = 0;                 // hundredths
    struct Line {
        QString name;           // the line's label as written (the product's name at the time)
        int64_t qty = 0;        // thousandths
        int64_t unitPrice = 0;  // hundredths
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;  // in the document's order; its removed lines left out
    bool operator==(const CreditNoteGoods&) const = default;
};

// The documents of `ids` that exist, in the order of `ids` (an id given twice, once); an unknown id
// is left out. One statement, whatever the number of ids.
std::vector<CreditNoteGoods> creditNoteGoodsIn(db::Session& s, const QStringList& ids);
QFuture<std::vector<CreditNoteGoods>> readCreditNoteGoods(db::AppDatabase& db, QStringList ids);

}  // namespace vantrel
