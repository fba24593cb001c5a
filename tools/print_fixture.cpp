/*
 * Turns a JSON description of one printout into the bytes of a ticket, slip, A4 page, statement,
 * label set or spreadsheet. Parsing reads the sections into a PrintFixture, then checks that the
 * chosen output has the parts it needs; rendering relies on those checks and dereferences the
 * optional parts untested. Objects are read through a Reader, which notes each key asked for, so
 * finish() has to come after the last getter. Input that breaks a rule ends in a FixtureException
 * whose message gives the place, such as "lines[2].qty is missing".
 */
#include "print_fixture.h"

#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/print/a4_pdf.h"
#include "core/print/doc_kind.h"
#include "core/print/labels_pdf.h"
#include "core/print/ticket_pdf.h"
#include "l10n/print_texts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace vantrel::fixture {

namespace {

// Being noreturn, it lets the code after a check go on as if the check held, with no value to
// return on the failing path.
[[noreturn]] void fail(const QString& message) { throw FixtureException(message.toStdString()); }

// Reads one JSON object of the fixture: typed getters, then finish() refuses keys nobody read.
class Reader {
public:
    // `where` is the path put in front of keys in messages. An absent or null value is no object
    // and is refused here, so callers with an optional section test has() first.
    Reader(const QJsonValue& value, QString where) : where_(std::move(where)) {
        if (!value.isObject()) fail(where_ + QStringLiteral(" must be an object"));
        object_ = value.toObject();
    }

    // Asking is enough to mark a key as known, even when it is absent. A null counts as absent, so
    // {"note": null} reads like no note and still passes finish().
    bool has(const QString& key) {
        seen_.insert(key);
        return object_.contains(key) && !object_.value(key).isNull();
    }

    // Gives the value unchecked, undefined when the key is absent, and marks the key as seen; the
    // caller has to check its type.
    QJsonValue raw(const QString& key) {
        seen_.insert(key);
        return object_.value(key);
    }

    // The fallback stands in only for an absent or null key: an empty text is a value and is kept,
    // and a value of another type fails even where a fallback exists.
    QString text(const QString& key, std::optional<QString> fallback = std::nullopt) {
        if (!has(key)) return fallback ? *fallback : missing(key);
        const QJsonValue v = object_.value(key);
        if (!v.isString()) fail(name(key) + QStringLiteral(" must be a text"));
        return v.toString();
    }

    std::optional<QString> optionalText(const QString& key) {
        if (!has(key)) return std::nullopt;
        return text(key);
    }

    int64_t integer(const QString& key, std::optional<int64_t> fallback = std::nullopt) {
        if (!has(key)) {
            // missing() throws, so the dereference below is reached only with a fallback in hand.
            if (!fallback) missing(key);
            return *fallback;
        }
        return integerValue(object_.value(key), name(key));
    }

    bool flag(const QString& key, bool fallback) {
        if (!has(key)) return fallback;
        const QJsonValue v = object_.value(key);
        if (!v.isBool()) fail(name(key) + QStringLiteral(" must be true or false"));
        return v.toBool();
    }

    // Presence is passed along because timeValue() reports an absent time and a malformed one with
    // different messages.
    QDateTime time(const QString& key) { return timeValue(object_.value(key), name(key), has(key)); }

    std::optional<QDateTime> optionalTime(const QString& key) {
        if (!has(key)) return std::nullopt;
        return time(key);
    }

    // An absent list reads as an empty one, so a caller that needs at least one item has to check
    // for it itself.
    QJsonArray array(const QString& key) {
        if (!has(key)) return {};
        const QJsonValue v = object_.value(key);
        if (!v.isArray()) fail(name(key) + QStringLiteral(" must be a list"));
        return v.toArray();
    }

    // Catches misspelt keys, which would otherwise leave a default in place unnoticed: "totl" in
    // the document fails here instead of giving a total of 0. Nothing calls this on its own, so a
    // new reading function must end with it, and a key read only after it would be reported as
    // unknown.
    void finish() const {
        for (const QString& key : object_.keys())
            if (!seen_.contains(key)) fail(QStringLiteral("unknown key \"%1\" in %2").arg(key, where_));
    }

    QString name(const QString& key) const { return QStringLiteral("%1.%2").arg(where_, key); }

    static int64_t integerValue(const QJsonValue& v, const QString& what) {
        // JSON numbers arrive as doubles: only whole numbers that a double holds exactly are integers.
        constexpr double kExact = 9007199254740992.0;  // 2^53
        const double d = v.toDouble();
        if (!v.isDouble() || std::floor(d) != d || std::fabs(d) > kExact)
            fail(what + QStringLiteral(" must be a whole number"));
        return int64_t(d);
    }

    static QDateTime timeValue(const QJsonValue& v, const QString& what, bool present) {
        if (!present) fail(what + QStringLiteral(" is missing"));
        // A value that is no text becomes an invalid time, so it gets the same message as a
        // malformed one.
        const QDateTime t = v.isString() ? QDateTime::fromString(v.toString(), Qt::ISODate) : QDateTime();
        // A time without a zone would mean whatever the machine's clock says: refused.
        if (!t.isValid() || t.timeSpec() == Qt::LocalTime)
            fail(what + QStringLiteral(" must be an ISO 8601 time with a zone, such as 2025-03-14T09:05:00Z"));
        // Times with an offset are brought to UTC: 2025-03-14T10:05:00+01:00 becomes 09:05 UTC.
        return t.toUTC();
    }

private:
    // Declared to return a QString, though it only throws, so that text() can use it as one branch
    // of its conditional.
    [[noreturn]] QString missing(const QString& key) const { fail(name(key) + QStringLiteral(" is missing")); }

    QJsonObject object_;
    QString where_;
    // The keys asked for so far, present or not; has() and raw() fill it, and finish() compares
    // the object's keys with it.
    QSet<QString> seen_;
};

// Only kind, number and date are required. The amounts are taken as written and not worked out
// from one another: a document with a subtotal but no total gets a total of 0.
db::Document readDocument(const QJsonValue& value) {
    Reader r(value, QStringLiteral("document"));
    db::Document d;
    d.kind = r.text(QStringLiteral("kind"));
    d.number = r.text(QStringLiteral("number"));
    d.date = r.time(QStringLiteral("date"));
    d.status = r.text(QStringLiteral("status"), db::documentStatuses::final);
    d.subtotal = r.integer(QStringLiteral("subtotal"), 0);
    d.tax = r.integer(QStringLiteral("tax"), 0);
    d.stamp = r.integer(QStringLiteral("stamp"), 0);
    d.discount = r.integer(QStringLiteral("discount"), 0);
    d.total = r.integer(QStringLiteral("total"), 0);
    d.note = r.optionalText(QStringLiteral("note"));
    d.dueDate = r.optionalTime(QStringLiteral("due_date"));
    r.finish();
    return d;
}

db::DocumentLine readLine(const QJsonValue& value, int index) {
    Reader r(value, QStringLiteral("lines[%1]").arg(index));
    db::DocumentLine line;
    line.label = r.text(QStringLiteral("label"));
    line.qty = r.integer(QStringLiteral("qty"));
    line.unitPrice = r.integer(QStringLiteral("unit_price"));
    line.discount = r.integer(QStringLiteral("discount"), 0);
    line.taxRate = r.integer(QStringLiteral("tax_rate"), 0);
    try {
        // The default is computed before the key is looked up, so a quantity and price whose
        // amount overflows are refused even when the fixture gives its own line_total.
        line.lineTotal = r.integer(QStringLiteral("line_total"), checkedSub(amountForQty(line.qty, line.unitPrice), line.discount));
    } catch (const std::overflow_error&) {
        fail(r.name(QStringLiteral("line_total")) + QStringLiteral(" does not fit in 64 bits"));
    }
    // Lines are numbered from 0 in the order of the list; a fixture cannot set the position
    // itself, as the key would be unknown.
    line.position = index;
    r.finish();
    return line;
}

db::Party readParty(const QJsonValue& value) {
    Reader r(value, QStringLiteral("party"));
    db::Party p;
    p.kind = r.text(QStringLiteral("kind"), db::partyKinds::customer);
    p.name = r.text(QStringLiteral("name"));
    p.phone = r.optionalText(QStringLiteral("phone"));
    p.address = r.optionalText(QStringLiteral("address"));
    p.nif = r.optionalText(QStringLiteral("nif"));
    p.nis = r.optionalText(QStringLiteral("nis"));
    p.rc = r.optionalText(QStringLiteral("rc"));
    r.finish();
    return p;
}

// For items of a list, which have no key and so cannot go through Reader's getters.
QString textItem(const QJsonValue& v, const QString& what) {
    if (!v.isString()) fail(what + QStringLiteral(" must be a text"));
    return v.toString();
}

// `withCompany` is handed back apart from the slip's content, because it decides which settings
// the renderer passes on. It is true when the key is absent.
SlipContent readSlip(const QJsonValue& value, bool& withCompany) {
    Reader r(value, QStringLiteral("slip"));
    SlipContent s;
    s.createdAt = r.time(QStringLiteral("created_at"));
    s.reference = r.text(QStringLiteral("reference"), QString());
    s.title = r.text(QStringLiteral("title"));
    s.footer = r.text(QStringLiteral("footer"), QString());
    s.large = r.flag(QStringLiteral("large"), false);
    const QJsonArray lines = r.array(QStringLiteral("lines"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        s.lines << textItem(lines[i], QStringLiteral("slip.lines[%1]").arg(i));
    const QJsonArray rows = r.array(QStringLiteral("rows"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString what = QStringLiteral("slip.rows[%1]").arg(i);
        // toArray() gives an empty list for a value that is no list, so the items are read below
        // only once there are exactly two.
        const QJsonArray pair = rows[i].toArray();
        if (!rows[i].isArray() || pair.size() != 2) fail(what + QStringLiteral(" must be a [label, value] pair"));
        s.rows.emplace_back(textItem(pair[0], what), textItem(pair[1], what));
    }
    withCompany = r.flag(QStringLiteral("with_company"), true);
    r.finish();
    return s;
}

// The balance is required and taken as written: it is not added up from the debits and credits of
// the earlier entries.
StatementRow readEntry(const QJsonValue& value, int index) {
    Reader r(value, QStringLiteral("entries[%1]").arg(index));
    StatementRow e;
    e.date = r.time(QStringLiteral("date"));
    e.description = r.text(QStringLiteral("description"), QString());
    e.debit = r.integer(QStringLiteral("debit"), 0);
    e.credit = r.integer(QStringLiteral("credit"), 0);
    e.balance = r.integer(QStringLiteral("balance"));
    r.finish();
    return e;
}

LabelsRequest readLabels(const QJsonValue& value) {
    Reader r(value, QStringLiteral("labels"));
    LabelsRequest l;
    l.format = r.text(QStringLiteral("format"));
    if (l.format != QLatin1String("sheet") && l.format != QLatin1String("roll"))
        fail(QStringLiteral("labels.format must be \"sheet\" or \"roll\""));
    const int64_t copies = r.integer(QStringLiteral("copies"), 1);
    // The range is tested on the 64-bit value, before narrowing: 4294967297 cut to 32 bits first
    // would become 1 and pass.
    if (copies < 1 || copies > 1000) fail(QStringLiteral("labels.copies must be between 1 and 1000"));
    l.copies = int(copies);
    l.showPrice = r.flag(QStringLiteral("show_price"), true);
    const QJsonArray products = r.array(QStringLiteral("products"));
    for (qsizetype i = 0; i < products.size(); ++i) {
        Reader p(products[i], QStringLiteral("labels.products[%1]").arg(i));
        // Each product has a Reader of its own, so an unknown key is reported with its product,
        // such as labels.products[3]. A product without a barcode keeps it absent, not empty.
        l.products.push_back({p.text(QStringLiteral("name")), p.optionalText(QStringLiteral("barcode")),
                              p.integer(QStringLiteral("price"), 0)});
        p.finish();
    }
    r.finish();
    return l;
}

// The JSON type picks the cell's type: null is an empty cell, a text stays a text, a bare number
// must be whole, and a real is wrapped in an object. True, false or a list reaches the Reader
// below and is refused as not an object.
SheetCell readCell(const QJsonValue& v, const QString& what) {
    if (v.isNull()) return std::monostate{};
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        // A whole number that fits in 64 bits is read exactly (not through a double); two different
        // fallbacks tell "not a whole number" from a value that equals one of them.
        const qint64 a = v.toInteger(0);
        // 12.5 gives 0 on the first call and 1 on the second, so it is refused; a real 0 gives 0
        // both times and is accepted.
        if (a == v.toInteger(1)) return int64_t(a);
        fail(what + QStringLiteral(" must be a whole number (a real is written {\"real\": 12.5})"));
    }
    Reader r(v, what);
    const QJsonValue real = r.raw(QStringLiteral("real"));
    if (!real.isDouble()) fail(what + QStringLiteral(".real must be a number"));
    r.finish();
    // The wrapper also lets a whole number be stored as a real: {"real": 12} gives the double
    // 12.0, while a bare 12 gives an integer.
    return real.toDouble();
}

Sheet readSheet(const QJsonValue& value, int index) {
    Reader r(value, QStringLiteral("sheets[%1]").arg(index));
    Sheet sheet;
    sheet.name = r.text(QStringLiteral("name"));
    const QJsonArray rows = r.array(QStringLiteral("rows"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString what = QStringLiteral("sheets[%1].rows[%2]").arg(index).arg(i);
        if (!rows[i].isArray()) fail(what + QStringLiteral(" must be a list"));
        print::XlsxRow cells;
        const QJsonArray values = rows[i].toArray();
        for (qsizetype c = 0; c < values.size(); ++c)
            cells.push_back(readCell(values[c], QStringLiteral("%1[%2]").arg(what).arg(c)));
        // Rows may differ in length, and an empty one is kept, so the rows after it stay in their
        // places.
        sheet.rows.push_back(std::move(cells));
    }
    r.finish();
    return sheet;
}

void require(bool present, const QString& output, const char* key) {
    if (!present) fail(QStringLiteral("output \"%1\" needs \"%2\"").arg(output, QLatin1String(key)));
}

}  // namespace

// Sections are read and checked whether or not the chosen output uses them: a ticket with a
// malformed sheet is refused too. Unknown keys are reported before a part the output lacks.
PrintFixture parsePrintFixture(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject()) fail(QStringLiteral("the fixture must be a JSON object"));
    Reader r(doc.object(), QStringLiteral("the fixture"));
    PrintFixture f;
    f.output = r.text(QStringLiteral("output"));
    static const QStringList outputs{QStringLiteral("ticket"), QStringLiteral("slip"),   QStringLiteral("a4"),
                                     QStringLiteral("statement"), QStringLiteral("labels"), QStringLiteral("xlsx")};
    if (!outputs.contains(f.output))
        fail(QStringLiteral("output must be one of %1, not \"%2\"").arg(outputs.join(QStringLiteral(", ")), f.output));
    f.language = r.text(QStringLiteral("language"));
    if (f.language != QLatin1String("ar") && f.language != QLatin1String("fr") && f.language != QLatin1String("en"))
        fail(QStringLiteral("language must be \"ar\", \"fr\" or \"en\", not \"%1\"").arg(f.language));
    f.now = r.optionalTime(QStringLiteral("now"));
    if (r.has(QStringLiteral("settings"))) {
        Reader s(r.raw(QStringLiteral("settings")), QStringLiteral("settings"));
        const QJsonObject settings = r.raw(QStringLiteral("settings")).toObject();
        // Setting names are free, as every key found is asked for; only the values are checked. A
        // null one fails as missing, since no fallback is given.
        for (auto it = settings.begin(); it != settings.end(); ++it) f.settings.insert(it.key(), s.text(it.key()));
        s.finish();
    }
    if (r.has(QStringLiteral("document"))) f.document = readDocument(r.raw(QStringLiteral("document")));
    const QJsonArray lines = r.array(QStringLiteral("lines"));
    for (qsizetype i = 0; i < lines.size(); ++i) f.lines.push_back(readLine(lines[i], int(i)));
    if (r.has(QStringLiteral("party"))) f.party = readParty(r.raw(QStringLiteral("party")));
    if (r.has(QStringLiteral("slip"))) f.slip = readSlip(r.raw(QStringLiteral("slip")), f.slipWithCompany);
    const QJsonArray entries = r.array(QStringLiteral("entries"));
    for (qsizetype i = 0; i < entries.size(); ++i) f.entries.push_back(readEntry(entries[i], int(i)));
    if (r.has(QStringLiteral("labels"))) f.labels = readLabels(r.raw(QStringLiteral("labels")));
    const QJsonArray sheets = r.array(QStringLiteral("sheets"));
    for (qsizetype i = 0; i < sheets.size(); ++i) f.sheets.push_back(readSheet(sheets[i], int(i)));
    r.finish();

    // These checks match the dereferences in renderPrintFixture(), so an output that comes to use
    // another optional part needs a line here. The party stays optional for a ticket or an A4
    // page, and a statement may have no entries.
    if (f.output == QLatin1String("ticket") || f.output == QLatin1String("a4"))
        require(f.document.has_value(), f.output, "document");
    if (f.output == QLatin1String("slip")) require(f.slip.has_value(), f.output, "slip");
    if (f.output == QLatin1String("statement")) {
        require(f.party.has_value(), f.output, "party");
        require(f.now.has_value(), f.output, "now");
    }
    if (f.output == QLatin1String("labels")) require(f.labels.has_value(), f.output, "labels");
    if (f.output == QLatin1String("xlsx")) require(!f.sheets.empty(), f.output, "sheets");
    return f;
}

// A file that cannot be opened ends in the same exception as bad content, so a caller has one kind
// to catch.
PrintFixture readPrintFixture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read: %1").arg(file.errorString()));
    return parsePrintFixture(file.readAll());
}

// Expects a fixture that meets the checks of parsePrintFixture(); one filled in by hand has to
// hold the same parts for its output.
QByteArray renderPrintFixture(const PrintFixture& f, const PdfFonts& fonts) {
    // An absent currency is passed on as no value, distinct from a currency set to an empty text.
    const auto currency = f.settings.contains(QStringLiteral("currency"))
                              ? std::optional<QString>(f.settings.value(QStringLiteral("currency")))
                              : std::nullopt;
    // The symbol is process-wide: set for this render only, so one fixture never leaks into the next.
    struct CurrencyGuard {
        // Read when the guard is built, so the guard has to stand before the call that sets the
        // new symbol. Its destructor puts the old one back on every return below, and also when a
        // builder throws.
        QString previous = currencySymbol();
        ~CurrencyGuard() { setCurrencySymbol(previous); }
    } guard;
    setCurrencySymbol(currencySymbolFromSetting(currency));
    const L l = L::lookup(f.language);

    if (f.output == QLatin1String("ticket")) {
        const PrintData data{*f.document, f.lines, f.party, f.settings, l, f.language, kindLabel(l, f.document->kind)};
        return buildTicket(data, fonts, l(texts::printThanks));
    }
    // Without the company the slip gets an empty settings map; the currency symbol set above still
    // comes from the fixture's settings.
    if (f.output == QLatin1String("slip")) return buildSlip(f.slipWithCompany ? f.settings : SettingsMap(), fonts, f.language, *f.slip);
    if (f.output == QLatin1String("a4")) {
        const PrintData data{*f.document, f.lines, f.party, f.settings, l, f.language, kindLabel(l, f.document->kind)};
        return buildA4(data, fonts);
    }
    if (f.output == QLatin1String("statement")) {
        const QDateTime now = *f.now;
        // The clock handed over is fixed at the fixture's `now`, so the statement does not take
        // its time from the day it is rendered.
        return buildStatement(f.settings, fonts, l, f.language, *f.party, f.entries, [now] { return now; });
    }
    if (f.output == QLatin1String("labels")) {
        std::vector<db::Product> products;
        for (const LabelProduct& p : f.labels->products) {
            db::Product product;
            product.name = p.name;
            product.barcode = p.barcode;
            product.price = p.price;
            products.push_back(std::move(product));
        }
        // readLabels() lets only "roll" and "sheet" through, so whatever is not a roll is a sheet.
        const LabelFormat format = f.labels->format == QLatin1String("roll") ? LabelFormat::roll : LabelFormat::sheet;
        return buildLabels(products, fonts, f.labels->copies, format, f.labels->showPrice);
    }
    // The outputs above have all returned, which leaves "xlsx", the one output that uses no fonts.
    return print::buildXlsx(f.sheets);
}

}  // namespace vantrel::fixture
