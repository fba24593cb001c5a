#include "core/services/return_refund.h"

#include "core/money/money_math.h"

#include <algorithm>

namespace vantrel {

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

std::vector<DocLine> returnLines(const db::Document& sale, const std::vector<db::DocumentLine>& sold,
                                 const ReturnHistory& before, const QtyByLine& chosen) {
    const std::vector<int64_t> nets = soldLineNets(sale, sold);
    const int64_t left = std::max<int64_t>(0, checkedSub(refundableFrom(sale, nets), before.refunded));

    // Does this return bring back every piece still out? Earlier returns are known per product;
    // a free-text line is known only by what this return takes of it.
    bool everything = true;
    QHash<QString, int64_t> soldOf, backOf;
    for (const db::DocumentLine& line : sold) {
        const int64_t q = std::max<int64_t>(chosen.value(line.id, 0), 0);
        if (line.productId) {
            soldOf[*line.productId] = checkedAdd(soldOf.value(*line.productId, 0), line.qty);
            backOf[*line.productId] = checkedAdd(backOf.value(*line.productId, 0), q);
        } else if (q < line.qty) {
            everything = false;
        }
    }
    for (auto it = soldOf.cbegin(); it != soldOf.cend(); ++it)
        if (checkedAdd(before.returned.value(it.key(), 0), backOf.value(it.key())) < it.value()) everything = false;

    std::vector<DocLine> out;
    std::vector<int64_t> gross, refund;
    for (std::size_t i = 0; i < sold.size(); ++i) {
        const db::DocumentLine& line = sold[i];
        const int64_t q = chosen.value(line.id, 0);
        if (q < 1) continue;
        // Each line of a product counts the product's whole earlier return, as the dialog shows it.
        const int64_t r = line.productId ? std::clamp<int64_t>(before.returned.value(*line.productId, 0), 0,
                                                               std::max<int64_t>(line.qty, 0))
                                         : 0;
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
