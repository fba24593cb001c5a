/*
 * Builds JSON text by appending to one byte buffer, with no tree in between. Each value, key or
 * opening bracket first calls separate(), which decides on a comma from two pieces of state: a
 * stack with one flag per open container, and a mark that a key was just written. With a device,
 * the buffer is written out once it reaches 64 KiB at one of the calls that check for it. What
 * remains below that size goes out only through flush(), so a streaming caller must end with it
 * and look at its result.
 */
#include "core/json/ordered_json.h"

#include <QIODevice>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vantrel::json {
namespace {

constexpr qsizetype kFlushAt = 64 * 1024;

}  // namespace

void appendJsonString(QByteArray& out, QStringView text) {
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    // Runs of characters that need no escape go in whole: a backup writes millions of strings.
    const char* run = utf8.constData();
    const char* const end = run + utf8.size();
    // `run` marks the first byte not yet copied. For a, newline, b, the newline copies "a", writes
    // its escape and moves `run` to "b", which the append after the loop copies. Bytes of
    // multi-byte UTF-8 characters are 0x80 or more and pass unescaped; the unsigned cast keeps
    // them from comparing as negative.
    for (const char* p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            out.append("\\u00");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xf]);
        }
    }
    out.append(run, end - run);
    out.append('"');
}

QByteArray jsonReal(double v) {
    if (!std::isfinite(v)) return QByteArrayLiteral("null");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    QByteArray text(buf, static_cast<qsizetype>(res.ptr - buf));
    // 12 comes out of to_chars as "12" and becomes "12.0", so it still reads as a real; "1e+21"
    // already shows that by its exponent.
    if (!text.contains('.') && !text.contains('e')) text.append(".0");
    return text;
}

OrderedJsonWriter::OrderedJsonWriter(QIODevice* device) : device_(device) {}

// A value right after its key takes no comma and uses up the mark. Otherwise the innermost
// container's flag decides: in [1,2] the 1 only clears the flag, and the 2 finds it cleared and
// writes the comma. At top level nothing is written.
void OrderedJsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out_.append(',');
    first_.back() = false;
}

// Numbers, booleans, nulls and keys do not come here, so a long array of numbers stays in memory
// until it closes.
void OrderedJsonWriter::maybeFlush() {
    if (device_ && out_.size() >= kFlushAt) flush();
}

OrderedJsonWriter& OrderedJsonWriter::beginObject() {
    // Must run before the push, so that the comma is judged by the parent container and not by the
    // new one.
    separate();
    out_.append('{');
    first_.push_back(true);
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::endObject() {
    if (first_.empty()) throw std::logic_error("endObject without beginObject");
    first_.pop_back();
    out_.append('}');
    maybeFlush();
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::beginArray() {
    separate();
    out_.append('[');
    first_.push_back(true);
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::endArray() {
    if (first_.empty()) throw std::logic_error("endArray without beginArray");
    first_.pop_back();
    out_.append(']');
    maybeFlush();
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::key(QStringView name) {
    separate();
    appendJsonString(out_, name);
    out_.append(':');
    afterKey_ = true;
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::null() {
    separate();
    out_.append("null");
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(bool b) {
    separate();
    out_.append(b ? "true" : "false");
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(int64_t v) {
    separate();
    out_.append(QByteArray::number(static_cast<qlonglong>(v)));
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(double v) {
    separate();
    out_.append(jsonReal(v));
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(QStringView text) {
    separate();
    appendJsonString(out_, text);
    maybeFlush();
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return null();
    case QJsonValue::Bool:
        return value(v.toBool());
    case QJsonValue::Double: {
        // QJsonValue keeps integers that fit exactly; write those without a fraction.
        const QVariant var = v.toVariant();
        // An integer takes this branch and is written as 5; through the double overload it would
        // become 5.0.
        if (var.typeId() == QMetaType::LongLong || var.typeId() == QMetaType::Int)
            return value(static_cast<int64_t>(var.toLongLong()));
        return value(v.toDouble());
    }
    case QJsonValue::String:
        return value(v.toString());
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue& item : v.toArray()) value(item);
        return endArray();
    }
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            key(it.key());
            value(it.value());
        }
        return endObject();
    }
    }
    return null();
}

// The text is not checked; a malformed piece makes the whole output malformed.
OrderedJsonWriter& OrderedJsonWriter::raw(QByteArrayView json) {
    separate();
    out_.append(json);
    maybeFlush();
    return *this;
}

QByteArray OrderedJsonWriter::take() {
    QByteArray text = std::move(out_);
    // A moved-from QByteArray has no promised content, so it is emptied explicitly.
    out_.clear();
    return text;
}

bool OrderedJsonWriter::flush() {
    if (!device_) return ok_;
    if (!out_.isEmpty()) {
        // Cleared first, so that an error number left by some earlier call is not reported as this
        // write's.
        errno = 0;
        if (ok_ && device_->write(out_) != out_.size()) {
            ok_ = false;
            writeError_ = errno;
        }
        // Emptied even after a failure: later text is then dropped rather than piling up, and the
        // first failure's error number stays.
        out_.clear();
    }
    return ok_;
}

}  // namespace vantrel::json
