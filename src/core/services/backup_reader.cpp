#include "core/services/backup_reader.h"

#include "core/db/app_database.h"
#include "core/db/stored_amounts.h"
#include "core/services/backup_columns.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>

namespace vantrel::backup {
namespace {

using Kind = BackupException::Kind;

// What a restore needs to know of one store table, built once from our declarations.
struct TableInfo {
    const db::TableSpec* spec = nullptr;
    std::vector<QByteArray> names;  // UTF-8 column names, declared order
    QHash<QByteArray, int> index;
    std::vector<char> required;  // NOT NULL without a schema default: a row must name it
};

struct Schema {
    std::vector<TableInfo> tables;  // store order
    QHash<QByteArray, int> index;
};

const Schema& schema() {
    static const Schema s = [] {
        Schema out;
        for (const db::TableSpec* t : db::AppDatabase::allTables()) {
            TableInfo info;
            info.spec = t;
            for (const db::ColumnSpec& c : t->columns) {
                info.index.insert(c.sqlName.toUtf8(), static_cast<int>(info.names.size()));
                info.names.push_back(c.sqlName.toUtf8());
                info.required.push_back(!c.nullable && c.opts.schemaDefault == nullptr);
            }
            out.index.insert(t->name.toUtf8(), static_cast<int>(out.tables.size()));
            out.tables.push_back(std::move(info));
        }
        return out;
    }();
    return s;
}

enum class TopKey { Format, Schema, Company, ExportedAt, Tables, Other };

TopKey topKeyOf(QByteArrayView k) {
    if (k == "format") return TopKey::Format;
    if (k == "schema") return TopKey::Schema;
    if (k == "company") return TopKey::Company;
    if (k == "exported_at") return TopKey::ExportedAt;
    if (k == "tables") return TopKey::Tables;
    return TopKey::Other;
}

// A scalar as the reader delivers it. Numbers are never turned into doubles: a whole number is
// read exactly or found to be beyond 64 bits, and any other number is only known to be one.
struct Scalar {
    enum class Type { Null, Bool, Integer, BeyondInteger, Decimal, Text } type = Type::Null;
    bool b = false;         // Bool; for BeyondInteger, whether it is negative
    int64_t i = 0;
    const char* s = nullptr;
    rapidjson::SizeType n = 0;
};

// The number text `s` as the reader found it, its grammar already checked:
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
Scalar numberOf(const char* s, rapidjson::SizeType n) {
    Scalar v;
    const char* end = s + n;
    if (std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) != end) {
        v.type = Scalar::Type::Decimal;
        return v;
    }
    const auto [stop, error] = std::from_chars(s, end, v.i);
    if (error == std::errc() && stop == end) {
        v.type = Scalar::Type::Integer;
        return v;
    }
    v.type = Scalar::Type::BeyondInteger;  // the only way digits alone can fail
    v.b = n > 0 && s[0] == '-';
    return v;
}

// The SAX handler. Depth 1 is the root object, 2 the "tables" object, 3 one table's array, 4 one
// row object. Containers that matter to nobody are skipped whole (skip_ counts their nesting).
class Walker {
public:
    explicit Walker(const RowSink* sink) : schema_(schema()), sink_(sink) {}

    DecodedBackup result;
    bool rootIsObject = false;
    bool formatOk = false;     // the last "format" member was "vantrel-backup"
    bool sawTables = false;
    bool schemaOk = true;      // "schema" absent, null or an integer
    bool repeated = false;     // a repeated header member or table name
    QString fault;             // the first fault in a store table, for the detail
    // When that fault is a number out of range (wholeRefusal): its place in parts.
    bool faultOutOfRange = false;
    QString faultTable, faultColumn;
    int64_t faultRow = 0;
    BackupValueException::Bound faultBound = BackupValueException::Bound::Counter;
    std::exception_ptr sinkError;

    bool Null() { return scalar({}); }
    bool Bool(bool b) {
        Scalar v;
        v.type = Scalar::Type::Bool;
        v.b = b;
        return scalar(v);
    }
    // Numbers arrive as their text only (the reader's own conversion of long decimals reads
    // wrong values and past its buffers): the typed forms are never called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return scalar(numberOf(s, n)); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        Scalar v;
        v.type = Scalar::Type::Text;
        v.s = s;
        v.n = n;
        return scalar(v);
    }

    bool StartObject() { return open(true); }
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(0); }
    bool EndArray(rapidjson::SizeType count) { return close(count); }

    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (skip_ > 0) return true;
        const QByteArrayView k(s, n);
        switch (depth_) {
        case 1:
            topKey_ = topKeyOf(k);
            if (topKey_ != TopKey::Other) {
                const int bit = 1 << static_cast<int>(topKey_);
                if (topSeen_ & bit) repeated = true;
                topSeen_ |= bit;
            }
            return true;
        case 2: {
            const QByteArray name = k.toByteArray();
            if (tableNames_.contains(name)) repeated = true;
            tableNames_.insert(name);
            table_ = schema_.index.value(name, -1);
            rowNumber_ = 0;
            return true;
        }
        case 4:
            columnKey(k);
            return true;
        default:
            return true;
        }
    }

private:
    void noteFault(const QString& what) {
        if (fault.isEmpty()) fault = what;
    }
    QString tablePlace() const {
        return QStringLiteral("table \"%1\"").arg(schema_.tables[static_cast<size_t>(table_)].spec->name);
    }
    QString place() const { return tablePlace() + QStringLiteral(", row %1").arg(rowNumber_); }
    QString columnPlace() const {
        const TableInfo& t = schema_.tables[static_cast<size_t>(table_)];
        return place() + QStringLiteral(", column \"") + QString::fromUtf8(t.names[static_cast<size_t>(column_)]) +
               QLatin1Char('"');
    }

    bool open(bool object) {
        if (skip_ > 0) {
            ++skip_;
            return true;
        }
        switch (depth_) {
        case 0:
            if (!object) return false;  // the root must be an object: nothing else can be a backup
            rootIsObject = true;
            depth_ = 1;
            return true;
        case 1:
            if (topKey_ == TopKey::Tables && object) {
                sawTables = true;
                depth_ = 2;
                return true;
            }
            headerValue(Member::Other);
            break;
        case 2:
            if (!object) {
                depth_ = 3;  // a table's list, known or not: its elements are counted
                return true;
            }
            if (table_ >= 0) noteFault(tablePlace() + QStringLiteral(" is not a list"));
            break;
        case 3:
            if (table_ < 0) break;
            ++rowNumber_;
            if (!object) {
                noteFault(place() + QStringLiteral(" is not an object"));
                break;
            }
            beginRow();
            depth_ = 4;
            return true;
        case 4:
            if (column_ >= 0) noteFault(columnPlace() + QStringLiteral(" holds a list or an object"));
            break;
        default:
            break;
        }
        skip_ = 1;
        return true;
    }

    bool close(rapidjson::SizeType count) {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        switch (depth_) {
        case 4:
            depth_ = 3;
            return endRow();
        case 3:
            result.rows += count;
            depth_ = 2;
            return true;
        case 2:
        case 1:
            --depth_;
            return true;
        default:
            return true;
        }
    }

    bool scalar(const Scalar& v) {
        if (skip_ > 0) return true;
        switch (depth_) {
        case 0:
            return false;  // a bare value is no backup
        case 1:
            topValue(v);
            // Any other format settles the answer: the rest need not be read.
            return formatOk || topKey_ != TopKey::Format;
        case 2:
            if (table_ >= 0) noteFault(tablePlace() + QStringLiteral(" is not a list"));
            return true;
        case 3:
            if (table_ >= 0) {
                ++rowNumber_;
                noteFault(place() + QStringLiteral(" is not an object"));
            }
            return true;
        case 4:
            columnValue(v);
            return true;
        default:
            return true;
        }
    }

    void headerValue(Member m) {
        switch (topKey_) {
        case TopKey::Format: formatOk = false; break;
        case TopKey::Schema: schemaOk = m == Member::Null; result.schema = 0; break;
        case TopKey::Company: result.company = m; break;
        case TopKey::ExportedAt: result.exportedAt = m; break;
        case TopKey::Tables: sawTables = false; break;  // "tables" that is not an object
        case TopKey::Other: break;
        }
    }

    void topValue(const Scalar& v) {
        using T = Scalar::Type;
        const Member m = v.type == T::Null ? Member::Null : v.type == T::Text ? Member::Text : Member::Other;
        headerValue(m);
        switch (topKey_) {
        case TopKey::Format:
            formatOk = v.type == T::Text && QByteArrayView(v.s, v.n) == QByteArrayView(kBackupFormat);
            break;
        case TopKey::Schema:
            if (v.type == T::Integer) {
                schemaOk = true;
                result.schema = v.i;
            } else if (v.type == T::BeyondInteger && !v.b) {
                schemaOk = true;  // an integer too large for 64 bits: surely newer than this program
                result.schema = std::numeric_limits<int64_t>::max();
            }
            break;
        case TopKey::Company:
            if (m == Member::Text) result.companyText = QString::fromUtf8(v.s, v.n);
            break;
        case TopKey::ExportedAt:
            if (m == Member::Text) result.exportedAtText = QString::fromUtf8(v.s, v.n);
            break;
        default:
            break;
        }
    }

    void beginRow() {
        const TableInfo& t = schema_.tables[static_cast<size_t>(table_)];
        row_.table = t.spec;
        row_.columns.clear();
        row_.values.clear();
        present_.assign(t.names.size(), 0);
        lastColumn_ = -1;
        column_ = -1;
    }

    void columnKey(QByteArrayView k) {
        const TableInfo& t = schema_.tables[static_cast<size_t>(table_)];
        // Rows written by this program name their columns in declared order: try the next one first.
        const size_t next = static_cast<size_t>(lastColumn_ + 1);
        if (next < t.names.size() && QByteArrayView(t.names[next]) == k) {
            column_ = static_cast<int>(next);
        } else {
            column_ = t.index.value(QByteArray::fromRawData(k.data(), k.size()), -1);
        }
        if (column_ < 0) return;
        lastColumn_ = column_;
        if (present_[static_cast<size_t>(column_)]) {
            noteFault(columnPlace() + QStringLiteral(" is repeated"));
            column_ = -1;
            return;
        }
        present_[static_cast<size_t>(column_)] = 1;
    }

    void columnValue(const Scalar& v) {
        if (column_ < 0) return;  // not a declared column: ignored
        const db::ColumnSpec& spec = schema_.tables[static_cast<size_t>(table_)].spec->columns[static_cast<size_t>(column_)];
        using T = Scalar::Type;
        ValueKind kind = ValueKind::Null;
        switch (v.type) {
        case T::Null: kind = ValueKind::Null; break;
        case T::Bool: kind = ValueKind::Bool; break;
        case T::Integer: kind = ValueKind::Whole; break;
        case T::BeyondInteger: kind = ValueKind::BeyondWhole; break;
        case T::Decimal: kind = ValueKind::Decimal; break;
        case T::Text: kind = ValueKind::Text; break;
        }
        if (const char* why = refusal(spec, kind)) return noteFault(columnPlace() + QLatin1Char(' ') + QLatin1String(why));
        if (kind == ValueKind::Whole || kind == ValueKind::Bool) {
            const int64_t whole = kind == ValueKind::Whole ? v.i : int64_t{v.b ? 1 : 0};
            if (const char* why = wholeRefusal(*schema_.tables[static_cast<size_t>(table_)].spec, spec, whole)) {
                if (fault.isEmpty()) {
                    const db::TableSpec& table = *schema_.tables[static_cast<size_t>(table_)].spec;
                    using Bound = BackupValueException::Bound;
                    faultOutOfRange = true;
                    faultTable = table.name;
                    faultRow = rowNumber_;
                    faultColumn = spec.sqlName;
                    const db::Measure measure = db::measureOf(table, spec);
                    faultBound = measure == db::Measure::Amount     ? Bound::Amount
                                 : measure == db::Measure::Quantity ? Bound::Quantity
                                                                    : Bound::Counter;
                }
                return noteFault(columnPlace() + QLatin1Char(' ') + QLatin1String(why));
            }
        }
        if (!sink_) return;
        db::SqlValue value;
        switch (v.type) {
        case T::Bool: value = int64_t{v.b ? 1 : 0}; break;
        case T::Integer: value = v.i; break;
        case T::Text: value = QString::fromUtf8(v.s, static_cast<qsizetype>(v.n)); break;
        default: break;  // null; nothing else passes the column's rule
        }
        row_.columns.push_back(column_);
        row_.values.push_back(std::move(value));
    }

    bool endRow() {
        const TableInfo& t = schema_.tables[static_cast<size_t>(table_)];
        for (size_t c = 0; c < t.names.size(); ++c) {
            if (t.required[c] && !present_[c]) {
                noteFault(place() + QStringLiteral(" lacks the column \"") + QString::fromUtf8(t.names[c]) +
                          QLatin1Char('"'));
                break;
            }
        }
        if (!sink_ || !fault.isEmpty()) return true;
        try {
            (*sink_)(row_);
        } catch (...) {
            sinkError = std::current_exception();
            return false;
        }
        return true;
    }

    const Schema& schema_;
    const RowSink* sink_;
    int depth_ = 0;
    int skip_ = 0;
    TopKey topKey_ = TopKey::Other;
    int topSeen_ = 0;
    QSet<QByteArray> tableNames_;
    int table_ = -1;      // the current table's index in the schema, -1 when not a store table
    int64_t rowNumber_ = 0;
    int column_ = -1;     // the current key's column, -1 when not declared
    int lastColumn_ = -1;
    std::vector<char> present_;
    BackupRow row_;
};

template <unsigned Flags, class Handler>
rapidjson::ParseResult parse(QByteArrayView bytes, Handler& handler) {
    rapidjson::MemoryStream stream(bytes.data(), static_cast<size_t>(bytes.size()));
    rapidjson::Reader reader;
    return reader.Parse<Flags | rapidjson::kParseIterativeFlag>(stream, handler);
}

// Only the top level of an object, for the envelope and the format test.
class TopLevel : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TopLevel> {
public:
    // Called with each top-level key and its string value; false stops the walk.
    std::function<bool(QByteArrayView key, QByteArrayView value)> onString;
    bool rootIsObject = false;

    bool Default() {
        if (depth_ == 0) return false;
        return true;
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return Default(); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (depth_ == 0) return false;
        if (depth_ == 1 && onString) return onString(key_, QByteArrayView(s, n));
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (depth_ == 1) key_ = QByteArray(s, n);
        return true;
    }
    bool StartObject() {
        if (depth_ == 0) rootIsObject = true;
        ++depth_;
        return true;
    }
    bool StartArray() {
        if (depth_ == 0) return false;
        ++depth_;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        --depth_;
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        --depth_;
        return true;
    }

private:
    int depth_ = 0;
    QByteArray key_;
};

}  // namespace

DecodedBackup decodeBackup(QByteArrayView bytes, const RowSink* sink) {
    Walker w(sink);
    // The second walk of a restore reads bytes the first one already found to be valid UTF-8.
    const rapidjson::ParseResult ok =
        sink ? parse<rapidjson::kParseNumbersAsStringsFlag>(bytes, w)
             : parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(bytes, w);
    if (w.sinkError) std::rethrow_exception(w.sinkError);
    if (!ok) {
        throw BackupException(Kind::NotABackup,
                              QStringLiteral("%1 at byte %2")
                                  .arg(QString::fromUtf8(rapidjson::GetParseError_En(ok.Code())))
                                  .arg(ok.Offset()));
    }
    if (!w.rootIsObject || !w.formatOk || !w.sawTables)
        throw BackupException(Kind::NotABackup, QStringLiteral("not a plain backup of this program"));
    if (w.repeated) throw BackupException(Kind::NotABackup, QStringLiteral("a member or table is repeated"));
    if (!w.schemaOk) throw BackupException(Kind::NotABackup, QStringLiteral("\"schema\" is not a whole number"));
    if (w.result.schema > kBackupSchema)
        throw BackupException(Kind::NewerVersion, QStringLiteral("schema %1").arg(w.result.schema));
    if (w.faultOutOfRange) throw BackupValueException(w.faultTable, w.faultRow, w.faultColumn, w.faultBound, w.fault);
    if (!w.fault.isEmpty()) throw BackupException(Kind::NotABackup, w.fault);
    return w.result;
}

bool hasFormat(QByteArrayView bytes, const char* format) {
    TopLevel h;
    bool matches = false;
    h.onString = [&](QByteArrayView key, QByteArrayView value) {
        if (key != "format") return true;
        matches = value == QByteArrayView(format);
        return matches;  // any other format settles the answer
    };
    const rapidjson::ParseResult ok =
        parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(bytes, h);
    return ok && h.rootIsObject && matches;
}

void forEachTopLevelString(QByteArrayView bytes,
                           const std::function<void(QByteArrayView key, QByteArrayView value)>& onString) {
    TopLevel h;
    h.onString = [&](QByteArrayView key, QByteArrayView value) {
        onString(key, value);
        return true;
    };
    const rapidjson::ParseResult ok =
        parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(bytes, h);
    if (!ok || !h.rootIsObject)
        throw std::runtime_error(ok ? "not a JSON object"
                                    : std::string("not JSON: ") + rapidjson::GetParseError_En(ok.Code()));
}

}  // namespace vantrel::backup
