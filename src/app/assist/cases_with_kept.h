#pragma once
// The cases a list of returns shows: the store's list, shared as it came (never copied), and among
// its cases a few it no longer lists that the list keeps where they stood (cases the owner settled
// here, or with a choice on its way). Fifty thousand cases and one kept cost the screen no copy.
//
//   CasesWithKept all(storeList, {{3, settledCase}});   // settledCase fourth, the store's after it
//   all.at(3);                                          // settledCase

#include <algorithm>
#include <utility>
#include <vector>

#include "core/services/return_cases.h"

namespace vantrel {

class CasesWithKept {
public:
    CasesWithKept() = default;
    // `kept`: each case kept with its index among all the cases, rising.
    explicit CasesWithKept(ReturnCases listed, std::vector<std::pair<qsizetype, ReturnCase>> kept = {})
        : listed_(std::move(listed)), kept_(std::move(kept)) {}

    qsizetype size() const { return listed_.size() + static_cast<qsizetype>(kept_.size()); }
    const ReturnCase& at(qsizetype index) const {
        if (kept_.empty()) return listed_.at(index);
        const auto it = std::lower_bound(kept_.cbegin(), kept_.cend(), index,
                                         [](const auto& kept, qsizetype i) { return kept.first < i; });
        if (it != kept_.cend() && it->first == index) return it->second;
        return listed_.at(index - (it - kept_.cbegin()));
    }
    const ReturnCase& operator[](qsizetype index) const { return at(index); }
    // The store's list, without the cases kept, given up (to be freed a slice at a time).
    ReturnCases takeListed() { return std::exchange(listed_, {}); }

private:
    ReturnCases listed_;
    std::vector<std::pair<qsizetype, ReturnCase>> kept_;
};

}  // namespace vantrel
