/*
 * Checks the exact bytes OrderedJsonWriter produces, and jsonReal() for single reals. Without a
 * device the text gathers in memory and take() hands it over; with one it goes to the device, and
 * flush() must be called before the output is read or judged. QJsonDocument serves as an
 * independent reader of the result.
 */
#include "core/json/ordered_json.h"

#include <QBuffer>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace vantrel::json {
namespace {

TEST(OrderedJson, KeepsTheCallersKeyOrderAndWritesCompactly) {
    OrderedJsonWriter w;
    w.beginObject();
    w.key("zeta").value(1);
    // A string literal converts to bool more readily than to QString, so "x" also shows that the
    // text overload is chosen.
    w.key("alpha").beginArray().value(true).null().value("x").endArray();
    w.key("mid").beginObject().endObject();
    w.endObject();
    EXPECT_EQ(w.take(), QByteArray(R"({"zeta":1,"alpha":[true,null,"x"],"mid":{}})"));
}

TEST(OrderedJson, EscapesOnlyWhatJsonRequiresAndKeepsNonAscii) {
    struct Case {
        QString text;
        QByteArray json;
    };
    // The slash and non-ASCII letters pass unchanged. Control characters without a short escape
    // take the four-digit form.
    for (const Case& c : {
             Case{QStringLiteral("قهوة é"), QByteArray("\"قهوة é\"")},
             Case{QStringLiteral("a\"b\\c/d"), QByteArray(R"("a\"b\\c/d")")},
             Case{QStringLiteral("l1\nl2\t\r"), QByteArray(R"("l1\nl2\t\r")")},
             Case{QString(QChar(0x01)) + QChar(0x1f), QByteArray(R"("\u0001\u001f")")},
         }) {
        OrderedJsonWriter w;
        w.value(c.text);
        const QByteArray text = w.take();
        EXPECT_EQ(text, c.json);
        // What we write, Qt reads back to the same text.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]");
        // The text was wrapped in an array so that the parser gets a container at the top level;
        // the string is its first element.
        EXPECT_EQ(doc.array().at(0).toString(), c.text);
    }
}

TEST(OrderedJson, RealsUseTheShortestRoundTripDigits) {
    struct Case {
        double v;
        const char* text;
    };
    // Whole reals keep ".0", and 0.1 + 0.2 needs 17 digits to read back as the same double. JSON
    // has no infinity or NaN, so both become null.
    for (const Case& c : {Case{12.0, "12.0"}, Case{0.0, "0.0"}, Case{0.1 + 0.2, "0.30000000000000004"},
                          Case{-2.5, "-2.5"}, Case{1e21, "1e+21"}, Case{1e-7, "1e-07"},
                          Case{std::numeric_limits<double>::infinity(), "null"},
                          Case{std::numeric_limits<double>::quiet_NaN(), "null"}}) {
        EXPECT_EQ(jsonReal(c.v), QByteArray(c.text)) << c.text;
    }
    OrderedJsonWriter w;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; passing through one would change
    // the last digit.
    w.beginArray().value(std::numeric_limits<int64_t>::min()).value(int64_t{9007199254740993}).endArray();
    EXPECT_EQ(w.take(), QByteArray("[-9223372036854775808,9007199254740993]"));
}

TEST(OrderedJson, StreamsLargeOutputToADevice) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    OrderedJsonWriter w(&buffer);
    w.beginArray();
    const QString row(100, QLatin1Char('x'));
    // About 515,000 bytes in all: 102 for each quoted row, plus the commas and brackets.
    for (int i = 0; i < 5000; ++i) w.value(row);
    w.endArray();
    ASSERT_TRUE(w.flush());
    const QJsonDocument doc = QJsonDocument::fromJson(buffer.data());
    ASSERT_TRUE(doc.isArray());
    EXPECT_EQ(doc.array().size(), 5000);
}

TEST(OrderedJson, AReadOnlyDeviceIsReportedNotIgnored) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    OrderedJsonWriter w(&buffer);
    w.value(QStringLiteral("lost"));
    // The failed write surfaces here, and ok() still reports it afterwards.
    EXPECT_FALSE(w.flush());
    EXPECT_FALSE(w.ok());
}

}  // namespace
}  // namespace vantrel::json
