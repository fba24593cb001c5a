#pragma once
// A PC that connects to a shop's main PC (or joins an online shop by its code) sends the shop
// every row and shared setting its store holds. That is right for a PC of the shop: its rows are
// the shop's. It is wrong for a PC set up as a business of its own (the first run's "Start", or a
// single PC's store): its company name, business type, owners, recovery code, products and sales
// would become the shop's on every PC, and its own numbers would meet the shop's.
//
// So such a PC joins the way the first run's join does: its store is replaced by the shop's, and
// a backup of its own data is kept first; nothing of it reaches the shop. This says which PCs
// hold a business of their own, and what it holds, so that the user is told before.

#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// What a PC holds of its own business: shown to the user before its data is replaced.
struct OwnBusiness {
    QString company;        // `company_name`, may be empty
    int64_t users = 0;      // people who can sign in
    int64_t products = 0;   // live products
    int64_t documents = 0;  // documents of every kind it holds (sales, invoices, quotes, …)
    bool operator==(const OwnBusiness&) const = default;
};

// The store's business when it is its own, none when its data is a shop's that this PC is part
// of, or when it holds nothing to keep. A PC is part of the shop whose data it holds when it
// numbers under a letter the shop gave it (`number_suffix`), when it is a copy of a shop's PC
// waiting to join (`shop_copy`), or once it has received a main PC's rows (`sync_pulled`). Every
// other PC that holds a user, a product, a party, a document, a repair job or a company name holds
// a business of its own: one set up by the first run, a single PC's store, or a main PC (its own
// numbers are the ones a shop's main PC issues too).
std::optional<OwnBusiness> ownBusinessIn(db::Session& s);
QFuture<std::optional<OwnBusiness>> ownBusiness(db::AppDatabase& db);

// The refusal of a write that would make this PC a client of a shop while it holds a business of
// its own (the settings that connect it, written in one transaction with this check): its data
// would go into the shop. Nothing was written.
class OwnBusinessException : public std::runtime_error {
public:
    explicit OwnBusinessException(OwnBusiness held);
    const OwnBusiness& held() const { return held_; }

private:
    OwnBusiness held_;
};

// Throws OwnBusinessException when ownBusinessIn finds one.
void refuseOwnBusinessIn(db::Session& s);

}  // namespace vantrel
