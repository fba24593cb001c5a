#pragma once
// What a party paid before the document that it pays toward is written (a repair job's deposit,
// taken at reception): the document editor shows it as paid and asks only for the rest, while
// that party is the one chosen.

#include <QString>

#include <cstdint>

namespace vantrel {

struct AlreadyPaid {
    QString partyId;
    int64_t amount = 0;  // hundredths
};

}  // namespace vantrel
