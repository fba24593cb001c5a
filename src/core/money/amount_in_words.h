#pragma once
// An amount of money spelt out in words, naming Algerian dinars and centimes,
// as invoices and other A4 documents state their total.

#include <QString>

#include <cstdint>

namespace vantrel {

// The largest whole number of currency units that can be spelt.
inline constexpr int64_t kMaxAmountInWordsUnits = 999'999'999'999;

// "ar" gives Arabic, "en" English, any other code (the empty one too) French.
// The sign is dropped. Throws std::out_of_range when the whole units exceed
// kMaxAmountInWordsUnits, which has no wording.
QString amountInWords(int64_t amount, const QString& language);

}  // namespace vantrel
