// The server opens request bodies from their bytes; the outcome must be the one the text path
// (strict UTF-8 text, then SyncService::open) gives, for every kind of odd body.

#include "core/sync/sealed_box.h"
#include "core/sync/sealed_request.h"
#include "core/sync/sync_service.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QStringDecoder>

using namespace vantrel;
using sync::OpenedRequest;
using Outcome = OpenedRequest::Outcome;

namespace {

using vantrel::test::kSyncCode;

// The base64 result is pure ASCII, so odd bytes added around it test the outer text, while odd
// bytes in `plaintext` test what lies inside the seal.
QByteArray sealedText(const QByteArray& plaintext, const QString& code = kSyncCode) {
    return sync::sealBytes(sync::deriveSealingKey(code), plaintext).toBase64();
}

// What the body gave before: read as strict UTF-8 text, then opened as text.
OpenedRequest throughText(const QByteArray& body) {
    // Stateless makes a sequence cut off at the end an error; a stateful decoder would hold it
    // back for the next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // decode() returns a lazy proxy and storing it in a QString runs the decoding, so hasError()
    // has to be asked after this line.
    const QString text = utf8.decode(body);
    if (utf8.hasError()) return {Outcome::NotUtf8, {}};
    try {
        return {Outcome::Opened, test::await(sync::SyncService::open(text, kSyncCode))};
    } catch (const sync::SyncRefused&) {
        return {Outcome::Refused, {}};
    }
}

// EXPECT_EQ compares const char* by address. That works here because both sides take their literal
// from this function, so equal outcomes give the same pointer.
const char* name(Outcome o) {
    switch (o) {
    case Outcome::NotUtf8: return "not UTF-8";
    case Outcome::Refused: return "refused";
    case Outcome::Opened: return "opened";
    }
    return "?";
}

}  // namespace

TEST(SealedRequest, OpensEveryBodyAsTheTextPathDoes) {
    // The byte path takes the derived key, the text path the pairing code itself.
    const QByteArray key = test::await(sync::SyncService::_key(kSyncCode));
    const QByteArray s = sealedText(R"({"since":3,"rows":[],"name":"سلام"})");
    // No row states its outcome: throughText() supplies it. The NUL is built as a QByteArray
    // because a literal would end there. "AAAAAAAA" decodes to 6 bytes, fewer than the 28 that
    // sealing adds.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"sealed", s},
        {"ASCII white space around", " \t\r\n" + s + "\r\n"},
        {"byte-order mark in front", "\xEF\xBB\xBF" + s},
        {"byte-order mark at the end", s + "\xEF\xBB\xBF"},
        {"no-break spaces around", "\xC2\xA0" + s + "\xC2\xA0"},
        {"em space and line separator at the end", s + "\xE2\x80\x83\xE2\x80\xA8"},
        {"next line (U+0085) in front", "\xC2\x85" + s},
        {"a letter after", s + "\xC3\xA9"},
        {"a space inside", s.left(10) + ' ' + s.mid(10)},
        {"a NUL after", s + QByteArray(1, '\0')},
        {"one character short", s.chopped(1)},
        {"invalid byte", s + "\xFF"},
        {"overlong slash", s + "\xC0\xAF"},
        {"encoded surrogate", s + "\xED\xA0\x80"},
        {"cut sequence at the end", s + "\xE2\x80"},
        {"empty", ""},
        {"only white space", " \r\n\xC2\xA0"},
        {"too short to be sealed", "AAAAAAAA"},
        {"another code", sealedText(R"({"since":3})", QStringLiteral("WRONG234"))},
        {"an array", sealedText("[1,2]")},
        {"not JSON", sealedText("since=3")},
        {"invalid UTF-8 inside", sealedText("{\"a\":\"\xFF\"}")},
        {"overlong inside", sealedText("{\"a\":\"\xC0\xAF\"}")},
        {"empty object", sealedText("{}")},
    };
    for (const auto& [what, body] : cases) {
        const OpenedRequest expected = throughText(body);
        const OpenedRequest got = sync::openSealedRequest(body, key);
        EXPECT_EQ(name(got.outcome), name(expected.outcome)) << what;
        EXPECT_EQ(got.message, expected.message) << what;
    }
    // The loop would also hold if both paths refused every body; this shows that the plain sealed
    // one really opens.
    EXPECT_EQ(sync::openSealedRequest(s, key).message.value(QLatin1String("name")).toString(), QStringLiteral("سلام"));
}
