#pragma once
// The counters a numbering series can hold in `sequences.next`.

#include <cstdint>

namespace vantrel::db {

// From 1 up to a bound no shop reaches (a thousand billion numbers in one year), far enough below
// the 64-bit limit that issuing a number never overflows. A value outside comes only from damaged
// data: numbering refuses it, and so do a restore and an export.
inline constexpr int64_t kSequenceNextMax = 1'000'000'000'000;
constexpr bool isSequenceNext(int64_t next) { return next >= 1 && next <= kSequenceNextMax; }

}  // namespace vantrel::db
