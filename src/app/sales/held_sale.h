#pragma once
// A parked cart and the text of the local setting `held_sales` that keeps every parked cart of
// this PC. The text is a compact JSON array whose objects carry "id", "n", "at" and "l" in that
// order; readers elsewhere compare it byte for byte, so it is written with the ordered writer.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vantrel {

struct HeldLine {
    QString productId;
    int64_t qty = 0;        // thousandths
    int64_t unitPrice = 0;  // centimes
    bool operator==(const HeldLine&) const = default;
};

struct HeldSale {
    QString id;
    int n = 0;         // shown as "Customer " + n
    QDateTime at;      // local time of parking
    std::vector<HeldLine> lines;

    // Σ qty × unitPrice / 1000, each term rounded half away from zero (no discounts kept).
    int64_t total() const;
    bool operator==(const HeldSale&) const = default;
};

// What was read from the setting. A bad element hides only itself: the readable ones are kept and
// `unreadable` counts the others (a text that is not a JSON array counts as one).
struct HeldSalesRead {
    std::vector<HeldSale> sales;
    int unreadable = 0;
    QStringList problems;  // one short English reason per unreadable element, for the log
};

HeldSalesRead decodeHeldSales(const QString& text);
QByteArray encodeHeldSales(const std::vector<HeldSale>& sales);

// "2026-12-14T15:04:05.123": local date and time with milliseconds, no zone.
QString heldSaleTime(const QDateTime& local);

// 1 + the largest n among `sales` (1 when there are none).
int nextHeldNumber(const std::vector<HeldSale>& sales);

}  // namespace vantrel
