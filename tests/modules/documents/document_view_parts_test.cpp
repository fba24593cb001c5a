// The document view's rules on their own: which actions a document offers, the lines a credit
// note starts with, and how a reception reads what remains and what was typed.
#include <gtest/gtest.h>

#include "modules/documents/document_actions.h"
#include "modules/documents/order_reception.h"

namespace vantrel {
namespace {

namespace k = db::documentKinds;
namespace st = db::documentStatuses;
using A = DocAction;

// Builds a document in memory only, with no store behind it. It sets just the fields the cases
// vary plus a fixed number, and partyId stays empty unless asked for, because a missing party
// changes the expected actions.
db::Document doc(const QString& kind, const QString& status, bool withParty) {
    db::Document d;
    d.kind = kind;
    d.number = QStringLiteral("X-1");
    d.status = status;
    if (withParty) d.partyId = QStringLiteral("party-1");
    return d;
}

// The expected lists are compared as whole vectors, so the order of the actions counts as much as
// their presence. The two signed-out cases list no cancel but keep creditNote or convert. A quote
// without a party has no convert, a converted document keeps print and share, and a cancelled one
// is left with close alone.
TEST(DocumentActions, EachActionOnlyWhereTheServiceWouldAcceptIt) {
    struct Case {
        const char* what;
        db::Document document;
        bool signedIn;
        std::vector<A> actions;
    };
    const Case cases[] = {
        {"final invoice",
         doc(k::invoice, st::final, true),
         true,
         {A::print, A::share, A::creditNote, A::cancel, A::close}},
        {"final receipt, nobody signed in",
         doc(k::receipt, st::final, false),
         false,
         {A::print, A::share, A::creditNote, A::close}},
        {"cancelled invoice", doc(k::invoice, st::cancelled, true), true, {A::close}},
        {"converted quote", doc(k::quote, st::converted, true), true, {A::print, A::share, A::close}},
        {"quote without a party", doc(k::quote, st::final, false), true, {A::print, A::share, A::cancel, A::close}},
        {"proforma with a party",
         doc(k::proforma, st::final, true),
         true,
         {A::print, A::share, A::convert, A::cancel, A::close}},
        {"delivery note with a party",
         doc(k::delivery, st::final, true),
         false,
         {A::print, A::share, A::convert, A::close}},
        {"open purchase order",
         doc(k::order, st::final, true),
         true,
         {A::print, A::share, A::receive, A::cancel, A::close}},
        {"order received in full", doc(k::order, st::converted, true), true, {A::print, A::share, A::close}},
        {"purchase", doc(k::purchase, st::final, true), true, {A::print, A::share, A::cancel, A::close}},
        {"credit note", doc(k::creditNote, st::final, true), true, {A::print, A::share, A::cancel, A::close}},
    };
    for (const Case& c : cases) EXPECT_EQ(documentActions(c.document, c.signedIn), c.actions) << c.what;
}

// Quantities are whole thousandths, so 10000 is 10 units. With 4000 received, 10000 - 4000 leaves
// 6000; with 12000 the difference would be -2000 and 0 is expected.
TEST(OrderReception, WhatRemainsIsKeptBetweenZeroAndTheOrderedQuantity) {
    db::DocumentLine ordered;
    ordered.productId = QStringLiteral("p");
    ordered.qty = 10000;
    // This line has no productId, so receipts keyed by product cannot be matched to it: its full
    // 2000 remains and nothing counts as received.
    db::DocumentLine freeText;
    freeText.qty = 2000;
    const QtyByProduct none;
    const QtyByProduct four{{QStringLiteral("p"), 4000}};
    const QtyByProduct twelve{{QStringLiteral("p"), 12000}};
    EXPECT_EQ(remainingToReceive(ordered, none), 10000);
    EXPECT_EQ(remainingToReceive(ordered, four), 6000);
    EXPECT_EQ(receivedSoFar(ordered, four), 4000);
    EXPECT_EQ(remainingToReceive(ordered, twelve), 0);  // more came in than was ordered
    EXPECT_EQ(remainingToReceive(freeText, four), 2000);
    EXPECT_EQ(receivedSoFar(freeText, four), 0);
}

// Comma and point both mark decimals, and plain, no-break and narrow no-break spaces may group
// thousands. Results round to the nearest thousandth: 0,0004 is 0.4 of one and gives 0, while
// 0,0005 is half of one and gives 1. A negative keeps its sign here.
TEST(OrderReception, TypedQuantitiesAreReadOrCountAsZero) {
    const std::pair<QString, int64_t> cases[] = {
        {"6", 6000},        {" 1,5 ", 1500},         {"2.25", 2250},
        {"1 000", 1000000}, {"1\u00A0000", 1000000}, {"1\u202F000,5", 1000500},
        {"0,0004", 0},      {"0,0005", 1},           {"", 0},
        {"abc", 0},         {"-3", -3000},
    };
    for (const auto& [typed, qty] : cases) EXPECT_EQ(readReceivedQty(typed), qty) << typed.toStdString();
    EXPECT_FALSE(anythingReceived({}));
    // A negative quantity does not count as received, while a single thousandth on one line is
    // enough.
    EXPECT_FALSE(anythingReceived({{"a", 0}, {"b", -3000}}));
    EXPECT_TRUE(anythingReceived({{"a", 0}, {"b", 1}}));
}

}  // namespace
}  // namespace vantrel
