/*
 * Turns the held sales into JSON text and back, as an array of objects with the keys "id", "n",
 * "at" and "l". Reading checks each element by itself: a bad one is counted and described while
 * the others are still returned. Writing uses the same keys and the same order within a line, so
 * the two sides must change together.
 */
#include "app/sales/held_sale.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "core/json/ordered_json.h"
#include "core/money/money_math.h"

namespace vantrel {

namespace {

// RapidJSON keeps integers and numbers written with a point or an exponent apart: 2000.0 is a
// double there, never an integer, which is what the format asks (QJsonDocument would read it as
// a whole number and accept it).
bool readSale(const rapidjson::Value& v, HeldSale& out, QString& why) {
    // Must come first, as FindMember may only be called on an object. Each refusal sets `why`, and
    // `out` is assigned only once everything has passed.
    if (!v.IsObject()) {
        why = QStringLiteral("not an object");
        return false;
    }
    const auto text = [](const rapidjson::Value& s) {
        // The length is passed along so that a text holding a null character is not cut there.
        return QString::fromUtf8(s.GetString(), static_cast<qsizetype>(s.GetStringLength()));
    };
    const auto id = v.FindMember("id");
    if (id == v.MemberEnd() || !id->value.IsString()) {
        why = QStringLiteral("\"id\" missing or not a string");
        return false;
    }
    const auto n = v.FindMember("n");
    // IsInt accepts only what fits 32 bits, so 3000000000 is refused rather than wrapped.
    if (n == v.MemberEnd() || !n->value.IsInt()) {
        why = QStringLiteral("\"n\" missing or not an integer");
        return false;
    }
    const auto at = v.FindMember("at");
    if (at == v.MemberEnd() || !at->value.IsString()) {
        why = QStringLiteral("\"at\" missing or not a string");
        return false;
    }
    const QDateTime when = QDateTime::fromString(text(at->value), Qt::ISODateWithMs);
    if (!when.isValid()) {
        why = QStringLiteral("\"at\" is not a date and time");
        return false;
    }
    const auto l = v.FindMember("l");
    if (l == v.MemberEnd() || !l->value.IsArray()) {
        why = QStringLiteral("\"l\" missing or not an array");
        return false;
    }
    std::vector<HeldLine> lines;
    for (const rapidjson::Value& line : l->value.GetArray()) {
        // The size is tested before the elements are indexed. Elements after the third are
        // ignored.
        if (!line.IsArray() || line.Size() < 3 || !line[0].IsString() || !line[1].IsInt64() || !line[2].IsInt64()) {
            why = QStringLiteral("a line is not [text, integer, integer]");
            return false;
        }
        HeldLine held{text(line[0]), line[1].GetInt64(), line[2].GetInt64()};
        // total() runs the same mulDiv with no try around it, so a line that would throw there is
        // refused here.
        try {
            (void)mulDiv(held.qty, held.unitPrice, 1000);  // the chip's total must be computable
        } catch (const std::exception&) {
            why = QStringLiteral("a line's amount is out of range");
            return false;
        }
        lines.push_back(std::move(held));
    }
    out = HeldSale{text(id->value), n->value.GetInt(), when.toLocalTime(), std::move(lines)};
    return true;
}

}  // namespace

// Quantities are in thousandths, and each line is divided before it is added: 1500 at 2000 gives
// 3000, 500 at 300 gives 150, together 3150.
int64_t HeldSale::total() const {
    int64_t sum = 0;
    for (const HeldLine& l : lines) sum += mulDiv(l.qty, l.unitPrice, 1000);
    return sum;
}

HeldSalesRead decodeHeldSales(const QString& text) {
    HeldSalesRead out;
    // Empty text means no held sales and is no problem to report, though the parser would call it
    // an error.
    if (text.isEmpty()) return out;
    const QByteArray utf8 = text.toUtf8();
    rapidjson::Document doc;
    doc.Parse(utf8.constData(), static_cast<size_t>(utf8.size()));
    if (doc.HasParseError()) {
        // Text that cannot be read as a whole counts as one unreadable entry, however many sales
        // it held.
        out.unreadable = 1;
        out.problems << QStringLiteral("not JSON: %1 at %2")
                            .arg(QString::fromUtf8(rapidjson::GetParseError_En(doc.GetParseError())))
                            .arg(doc.GetErrorOffset());
        return out;
    }
    if (!doc.IsArray()) {
        out.unreadable = 1;
        out.problems << QStringLiteral("not an array");
        return out;
    }
    // Counts from 0 and includes refused elements, so a problem names the position in the stored
    // array.
    int index = 0;
    for (const rapidjson::Value& element : doc.GetArray()) {
        HeldSale sale;
        QString why;
        if (readSale(element, sale, why)) {
            out.sales.push_back(std::move(sale));
        } else {
            ++out.unreadable;
            out.problems << QStringLiteral("element %1: %2").arg(index).arg(why);
        }
        ++index;
    }
    return out;
}

// Writes local time with no offset, which decodeHeldSales() reads back as local time, down to the
// millisecond.
QString heldSaleTime(const QDateTime& local) {
    return local.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QByteArray encodeHeldSales(const std::vector<HeldSale>& sales) {
    json::OrderedJsonWriter w;
    w.beginArray();
    for (const HeldSale& s : sales) {
        w.beginObject();
        w.key("id").value(s.id);
        w.key("n").value(s.n);
        w.key("at").value(heldSaleTime(s.at));
        w.key("l").beginArray();
        for (const HeldLine& l : s.lines) {
            // The order is fixed by readSale(), which takes product, quantity and price by
            // position.
            w.beginArray().value(l.productId).value(l.qty).value(l.unitPrice).endArray();
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    return w.take();
}

// One more than the highest number in use, not the count: 1 and 3 give 4, leaving the gap at 2,
// and an empty list gives 1.
int nextHeldNumber(const std::vector<HeldSale>& sales) {
    int top = 0;
    for (const HeldSale& s : sales) top = std::max(top, s.n);
    return top + 1;
}

}  // namespace vantrel
