#pragma once
// Size and colour lists typed on the product form, expanded into one variant name each.

#include <QStringList>

namespace vantrel {

// Each list is split at runs of ",", ";" and "،" (Arabic comma); parts are trimmed
// and empty ones dropped. A part "N-M" (ASCII digits, blanks allowed around "-")
// with N ≤ M and M − N ≤ 30 becomes N, N+1 … M; any other part stays as typed.
// With both lists non-empty the result is every "x — y" (first list outermost);
// otherwise the non-empty list (or nothing). More than kMaxVariants results are refused
// (RefusedException, Refusal::TooManyVariants) before any is built.
inline constexpr int kMaxVariants = 1000;
QStringList expandVariants(const QString& first, const QString& second);

}  // namespace vantrel
