/*
 * Expands two typed lists into variant names. expandList turns each text into parts, numeric
 * ranges written out, and expandVariants pairs the two results or returns the only one that has
 * parts. Order follows the typing and repeated parts are kept.
 */
#include "core/services/product_variants.h"

#include "core/services/service_errors.h"

#include <QRegularExpression>

namespace vantrel {
namespace {

QStringList expandList(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,;\u060C]+"));
    static const QRegularExpression range(QStringLiteral("^([0-9]+)\\s*-\\s*([0-9]+)$"));
    QStringList out;
    for (const QString& raw : text.split(separators)) {
        const QString part = raw.trimmed();
        if (part.isEmpty()) continue;
        const QRegularExpressionMatch m = range.match(part);
        if (m.hasMatch()) {
            bool okFrom = false;
            bool okTo = false;
            const qlonglong from = m.captured(1).toLongLong(&okFrom);
            // "8-10" gives 8, 9, 10 and "0-30" gives 31 entries, while "10-8" and "0-31" stay as
            // one part of text. Leading zeros are lost in a range: "08-10" starts at 8.
            const qlonglong to = m.captured(2).toLongLong(&okTo);
            // Numbers beyond 64 bits cannot be a size range anyone means: keep the text.
            if (okFrom && okTo && from <= to && to - from <= 30) {
                // Counted, not compared against `to`: a range ending at the largest 64-bit
                // number must not step past it.
                for (qlonglong k = 0; k <= to - from; ++k) out << QString::number(from + k);
                continue;
            }
        }
        out << part;
    }
    return out;
}

}  // namespace

QStringList expandVariants(const QString& first, const QString& second) {
    const QStringList a = expandList(first);
    const QStringList b = expandList(second);
    // An empty list must not enter the product, or the result would be 0 and a long single list
    // would pass the cap. Two sizes and three colours count as 6.
    const qsizetype count = a.isEmpty() ? b.size() : b.isEmpty() ? a.size() : a.size() * b.size();
    if (count > kMaxVariants)
        throw RefusedException(Refusal::TooManyVariants,
                               QStringLiteral("too many variants: %1, at most %2").arg(count).arg(kMaxVariants));
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    QStringList out;
    out.reserve(a.size() * b.size());
    for (const QString& x : a)
        for (const QString& y : b) out << x + QStringLiteral(" \u2014 ") + y;
    return out;
}

}  // namespace vantrel
