#include "core/db/sum_sql.h"

#include "core/money/stored_bound.h"

namespace vantrel::db {

namespace {

QString literal(int64_t v) { return QString::number(v); }

const QString& bound() {
    static const QString b = literal(kMaxStoredMagnitude);
    return b;
}

const QString& figure() {
    static const QString f = literal(kMaxFigureMagnitude);
    return f;
}

}  // namespace

// A product beyond 64 bits reaches here as a real, far beyond the bound: min and max then answer
// with the bound itself, a whole number.
QString heldSql(const QString& expr) {
    return QStringLiteral("MAX(-%1, MIN(%1, %2))").arg(figure(), expr);
}

QString boundedSql(const QString& expr) {
    // Comparisons and a cast, which SQLite runs as plain steps: a rebuild runs this a few million
    // times, and function calls (MIN, MAX, typeof) cost it seconds. CAST turns a decimal into its
    // whole part. A text or a blob ranks above every number, the empty text included: it counts as
    // nothing rather than at the bound.
    return QStringLiteral("CASE WHEN %2 >= '' THEN 0 WHEN %2 > %1 THEN %1 WHEN %2 < -%1 THEN -%1 ELSE CAST(%2 AS INTEGER) END")
        .arg(bound(), expr);
}

QString sumSql(const QString& expr) {
    // SUM fails on a sum beyond 64 bits, and TOTAL is a floating-point sum. Added in two parts
    // instead: the high part (the value shifted right by 24 bits, rounding down) and the low 24
    // bits, which make up the value exactly. Neither part's sum can overflow, the high one taking
    // 2^27 rows of the largest figure. While the high sum stays within ±2^37, the whole is
    // within ±2^62 and worked out exactly; beyond, it lies beyond ±kMaxFigureMagnitude (the low
    // parts are never negative and too small to bring it back). SQLite computes each aggregate
    // once however often it is named.
    const QString high = QStringLiteral("SUM((%1) >> 24)").arg(expr);
    const QString low = QStringLiteral("SUM((%1) & 16777215)").arg(expr);
    constexpr int64_t kHighLimit = int64_t{1} << 37;
    static_assert(kMaxFigureMagnitude < (kHighLimit << 24) - (int64_t{1} << 56), "the high sum's limit must exceed the figures");
    return QStringLiteral("CASE WHEN %1 > %2 THEN %3 WHEN %1 < -%2 THEN -%3 ELSE %4 END")
        .arg(high, literal(kHighLimit), figure(), heldSql(high + QStringLiteral(" * 16777216 + ") + low));
}

QString addSql(const QString& a, const QString& b) {
    return heldSql(a + QStringLiteral(" + ") + b);
}

QString timesSql(const QString& a, const QString& b, int divisor) {
    if (divisor == 1) return heldSql(QStringLiteral("(%1) * (%2)").arg(a, b));
    // a × b ÷ d with a = q·d + r and b = t·d + u as q × b + r × t + r × u ÷ d: the same whole
    // number (every part has the sign of a × b, and SQLite truncates toward zero). Only q × b can
    // pass 64 bits, and it is held before anything is added, so no real reaches the sum.
    const QString d = QString::number(divisor);
    const QString q = QStringLiteral("((%1) / %2)").arg(a, d), r = QStringLiteral("((%1) % %2)").arg(a, d);
    const QString t = QStringLiteral("((%1) / %2)").arg(b, d), u = QStringLiteral("((%1) % %2)").arg(b, d);
    return heldSql(heldSql(q + QStringLiteral(" * (") + b + QLatin1Char(')')) + QStringLiteral(" + ") + r + QStringLiteral(" * ") +
                t + QStringLiteral(" + ") + r + QStringLiteral(" * ") + u + QStringLiteral(" / ") + d);
}

QString costOfQtySql(const QString& qty, const QString& cost) {
    // Every quantity and cost a shop keeps is within ±3 037 000 499, whose products fit in 64 bits:
    // those take the plain product, the rare others the held one.
    const QString k = QStringLiteral("3037000499");
    static_assert(int64_t{3037000499} * 3037000499 > 0 && int64_t{3037000499} < kMaxStoredMagnitude, "");
    return QStringLiteral("CASE WHEN (%1) BETWEEN -%3 AND %3 AND (%2) BETWEEN -%3 AND %3 THEN CAST((%1) * (%2) / 1000 AS INTEGER) "
                          "ELSE %4 END")
        .arg(qty, cost, k, timesSql(boundedSql(qty), boundedSql(cost), 1000));
}

}  // namespace vantrel::db
