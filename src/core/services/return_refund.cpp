#include "core/services/return_refund.h"

#include "core/money/money_math.h"

#include <algorithm>

namespace vantrel {

bool isReturnable(const db::Document& sale) {
    return (sale.kind == db::documentKinds::receipt || sale.kind == db::documentKinds::invoice) &&
           sale.status == db::documentStatuses::final && !sale.deletedAt;
}

namespace {

// The share of `whole` that falls to the first `part` of `of`, rounded half away from zero;
// shares taken as differences of these add up to `whole` exactly.
int64_t runningShare(int64_t whole, int64_t part, int64_t of) {
    if (of <= 0) return 0;
    return mulDiv(whole, std::clamp<int64_t>(part, 0, of), of);
}

}  // namespace

std::vector<int64_t> soldLineNets(const db::Document& sale, const std::vector<db::DocumentLine>& sold) {
    int64_t sum = 0;
    for (const db::DocumentLine& line : sold) sum = checkedAdd(sum, line.lineTotal);
    std::vector<int64_t> nets;
    nets.reserve(sold.size());
    int64_t upTo = 0;
    int64_t shared = 0;
    for (const db::DocumentLine& line : sold) {
        upTo = checkedAdd(upTo, line.lineTotal);
        // Lines that add up to nothing (or less) have nothing to share a discount by.
        const int64_t through = sum > 0 ? mulDiv(sale.discount, upTo, sum) : 0;
        nets.push_back(checkedSub(line.lineTotal, checkedSub(through, shared)));
        shared = through;
    }
    return nets;
}

namespace {

// What the sale's returns can pay back in all: its lines' net values, never beyond its total.
int64_t refundableFrom(const db::Document& sale, const std::vector<int64_t>& nets) {
    int64_t net = 0;
    for (const int64_t n : nets) net = checkedAdd(net, n);
    return std::min(net, sale.total);
}

}  // namespace

int64_t refundableOf(const db::Document& sale, const std::vector<db::DocumentLine>& sold) {
    return refundableFrom(sale, soldLineNets(sale, sold));
}

std::vector<int64_t> returnedOfLines(const std::vector<db::DocumentLine>& sold, const ReturnHistory& before) {
    std::vector<int64_t> out;
    out.reserve(sold.size());
    for (const db::DocumentLine& line : sold)
        out.push_back(std::clamp<int64_t>(before.byLine.value(line.id, 0), 0, std::max<int64_t>(line.qty, 0)));
    // Older credit notes said only which product came back: their pieces fill the room left on
    // the product's lines, first line first.
    QHash<QString, int64_t> unplaced = before.byProduct;
    for (std::size_t i = 0; i < sold.size(); ++i) {
        const db::DocumentLine& line = sold[i];
        if (!line.productId) continue;
        const auto it = unplaced.find(*line.productId);
        if (it == unplaced.end() || it.value() <= 0) continue;
        const int64_t room = std::max<int64_t>(checkedSub(line.qty, out[i]), 0);
        const int64_t placed = std::min(room, it.value());
        out[i] = checkedAdd(out[i], placed);
        it.value() = checkedSub(it.value(), placed);
    }
    return out;
}

ReturnSettlement settleReturn(int64_t value, const ReturnHistory& before) {
    ReturnSettlement out;
    out.offDebt = std::clamp<int64_t>(before.owed, 0, std::max<int64_t>(value, 0));
    out.paidBack = std::max<int64_t>(checkedSub(value, out.offDebt), 0);
    return out;
}

std::vector<DocLine> returnLines(const db::Document& sale, const std::vector<db::DocumentLine>& sold,
                                 const ReturnHistory& before, const QtyByLine& chosen) {
    const std::vector<int64_t> nets = soldLineNets(sale, sold);
    const int64_t left = std::max<int64_t>(0, checkedSub(refundableFrom(sale, nets), before.refunded));

    const std::vector<int64_t> returned = returnedOfLines(sold, before);

    // Does this return bring back every piece still out?
    bool everything = true;
    for (std::size_t i = 0; i < sold.size(); ++i)
        if (checkedAdd(returned[i], std::max<int64_t>(chosen.value(sold[i].id, 0), 0)) < sold[i].qty)
            everything = false;

    std::vector<DocLine> out;
    std::vector<int64_t> gross, refund;
    for (std::size_t i = 0; i < sold.size(); ++i) {
        const db::DocumentLine& line = sold[i];
        const int64_t q = chosen.value(line.id, 0);
        if (q < 1) continue;
        const int64_t r = returned[i];
        // The pieces r+1 … r+q of the line, each its running share of the line's net value;
        // pieces beyond those sold are worth nothing.
        refund.push_back(checkedSub(runningShare(nets[i], checkedAdd(r, q), line.qty),
                                    runningShare(nets[i], r, line.qty)));
        gross.push_back(amountForQty(q, line.unitPrice));
        out.push_back(DocLine::returnOf(line, q));
    }

    int64_t sum = 0;
    for (const int64_t r : refund) sum = checkedAdd(sum, r);
    const int64_t target = everything ? left : std::min(sum, left);
    int64_t delta = checkedSub(target, sum);
    // The last lines of the return take the difference: less, down to nothing; more, up to
    // their price before any discount.
    for (std::size_t k = refund.size(); k-- > 0 && delta != 0;) {
        const int64_t room = delta < 0 ? -std::max<int64_t>(refund[k], 0)
                                       : std::max<int64_t>(checkedSub(gross[k], refund[k]), 0);
        const int64_t step = delta < 0 ? std::max(delta, room) : std::min(delta, room);
        refund[k] = checkedAdd(refund[k], step);
        delta = checkedSub(delta, step);
    }
    for (std::size_t k = 0; k < out.size(); ++k) out[k].discount = checkedSub(gross[k], refund[k]);
    return out;
}

}  // namespace vantrel
