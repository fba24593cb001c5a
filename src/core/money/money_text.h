#pragma once
// Amount and quantity texts: how money (int64 hundredths) and quantities
// (int64 thousandths) are written for users and read back from what they type.
// Screens, printouts and audit texts all use these so one amount reads the
// same everywhere.

#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel {

// The symbol written after every amount. Process-wide and kept across store
// switches; the application view sets it from the store's `currency` setting.
// Guarded by a lock, so a print builder on another thread may read it safely.
QString currencySymbol();
void setCurrencySymbol(const QString& symbol);
// The symbol for a value of the `currency` setting: "DA" when the setting is
// absent; an empty setting stays empty.
QString currencySymbolFromSetting(const std::optional<QString>& setting);

// "1 234,50 DA" (spaces are U+00A0). Hundredths are shown only when they are
// not zero. With showCurrency false the U+00A0 and symbol are left off.
QString formatMoney(int64_t amount, bool showCurrency = true);

// formatMoney(amount) between U+2066 and U+2069 (a negative one after a U+200E
// mark too), for an amount inside a sentence, so it keeps its left-to-right
// order in Arabic text.
QString moneyInText(int64_t amount);

// "1 234,567", "1,5", "0,001"; trailing zeros of the fraction dropped, no unit.
QString formatQty(int64_t qty);

// formatQty(qty) kept together the way moneyInText keeps an amount: between U+2066 and U+2069, a
// negative one after a U+200E mark too, so that "-3 pcs" reads "-3" in Arabic text, not "3-". For
// a quantity shown beside words (its unit, a label) or inside a sentence.
QString qtyInText(int64_t qty);

// Reads a typed amount: blanks and grouping marks anywhere, "." or "," as the
// decimal mark when followed by one or two final digits, one trailing currency
// token (DA, دج, DZD, €, EUR, MAD, DH, TND, DT, $, USD; any case). ASCII digits
// only, independent of the locale. None for anything unreadable and for
// amounts whose magnitude passes kMaxStoredMagnitude (core/money/stored_bound.h).
std::optional<int64_t> parseMoney(const QString& text);

// Reads a typed quantity as a decimal number ("," or "." as the decimal mark,
// optional exponent, no grouping) in thousandths, rounded half away from zero.
// The decimal value is scaled exactly, without binary floating point. None for
// anything unreadable and for quantities whose magnitude passes kMaxStoredMagnitude.
std::optional<int64_t> parseQty(const QString& text);

// The most a rate may be: 100 %, in basis points. A VAT rate, the stamp duty, a discount in
// percent are parts of the amount they apply to; beyond the whole of it, a sale's VAT is all of its
// total and an invoice's stamp duty a multiple of it.
inline constexpr int64_t kMaxRateBp = 10'000;

// Why a typed or imported rate is refused.
enum class RateFault {
    Unreadable,    // no percentage: letters, an exponent ("1e3"), a stray or second "%" ("%5", "5%%"), blank
    Negative,      // a leading minus: "-5"
    AboveHundred,  // a percentage beyond 100: "150", "999999999999"
};

// A rate as read: its basis points from 0 to kMaxRateBp, or why there are none.
struct RateReading {
    std::optional<int64_t> bp;
    RateFault fault = RateFault::Unreadable;  // meaningful only without `bp`
};

// The one reader of every rate typed or imported, in basis points ("19" → 1900, "9,5 %" → 950):
// blanks anywhere, one trailing "%", "." or "," as the decimal mark, a leading "+"; rounded half
// away from zero on its digits, so "0,125" is exactly half a basis point above 12 and gives 13.
// A percentage from 0 to 100 reads; a minus, one above 100 and anything else are refused with
// their fault, never taken as 0 or kept out of range.
RateReading readRate(const QString& text);
// readRate's basis points; none for any refused text.
std::optional<int64_t> parseRate(const QString& text);
// Why a rate of `bp` basis points given by a caller is refused (below 0 or above 100 %); none
// within. For the services, so that no way around the fields stores a rate out of range.
std::optional<RateFault> rateFault(int64_t bp);

// Reads a typed percentage with its sign, by the rate's own rules ("-10" → −1000, "2,5 %" → 250),
// scaled by 10^`places` instead of 100 when given (4: "0,1925" → 1925, a fraction in basis points).
// A run of digits beyond 64 bits reads as the largest value of its sign. None for anything that
// is no percentage. For a change in percent (a price change), which may be below 0 or above 100.
std::optional<int64_t> parseSignedPercent(const QString& text, int places = 2);

// Reads a typed whole number ("12", " -3 "): blanks anywhere, a sign, ASCII digits only. None for
// anything else ("12.5", "two", blank). A run of digits beyond 64 bits reads as the largest value
// of its sign: a whole number still, for the caller to bound.
std::optional<int64_t> parseWholeNumber(const QString& text);

// Whether `text` reads as an amount (parseMoney) or a quantity (parseQty) that is refused only
// for its magnitude: what a file's cell holds when it is refused with its place rather than
// left out as unreadable.
bool moneyBeyondBound(const QString& text);
bool qtyBeyondBound(const QString& text);

// The VAT contained in a VAT-inclusive amount: amount * rate / (rate + 10000),
// rounded half away from zero; 0 when the rate is 0 or below. `rate` in basis points.
// Never throws: a sale must not fail on its VAT line.
int64_t vatIncluded(int64_t amount, int64_t rateBp);

}  // namespace vantrel
