// Sealed messages: what is sealed opens again, only under the same code, and anything else that
// is offered for opening ends in SyncRefused. Python's cryptography package is the outside check.
#include <gtest/gtest.h>

#include "core/sync/sealed_box.h"
#include "core/sync/sync_service.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <random>
#include "test_paths.h"

using vantrel::sync::SyncMessage;
using vantrel::sync::SyncRefused;
using vantrel::sync::SyncService;
using vantrel::test::await;

namespace {

using vantrel::test::kSyncCode;

// Text that is not a JSON object gives an empty object, with no error raised.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// The word of the refusal, or why there was none.
QString outcomeOfOpening(const QString& text, const QString& code) {
    // Any other std::exception becomes a text of its own, so a comparison with the expected
    // refusal fails and shows the cause.
    try {
        await(SyncService::open(text, code));
        return QStringLiteral("opened");
    } catch (const SyncRefused& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QStringLiteral("other failure: ") + QString::fromUtf8(e.what());
    }
}

QByteArray keyOf(const QString& code) { return await(SyncService::_key(code)); }

// Raw bytes sealed under the code's key, as base64 text: what a peer holding the code could send.
QString sealedRaw(const QByteArray& plaintext, const QString& code = kSyncCode) {
    // sealBytes() takes any bytes, so this can seal lists, broken JSON or bad UTF-8, which a
    // SyncMessage would not produce.
    return QString::fromLatin1(vantrel::sync::sealBytes(keyOf(code), plaintext).toBase64());
}

}  // namespace

TEST(SealedMessages, ASealedMessageOpensUnderItsCodeAndEachSealIsFresh) {
    const SyncMessage message = SyncMessage().add("since", 12).add("rows", QJsonArray()).add("name", "Épicerie");
    const QString first = await(SyncService::seal(message, kSyncCode));
    const QString second = await(SyncService::seal(message, kSyncCode));
    // The same message under the same code gives two different texts, so sealed texts can't be
    // compared to tell whether messages are equal.
    EXPECT_NE(first, second);
    // One line of standard base64 with its fill characters.
    const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    EXPECT_TRUE(base64.match(first).hasMatch()) << first.toStdString();
    const QJsonObject expected = parse(R"({"since":12,"rows":[],"name":"Épicerie"})");
    EXPECT_EQ(await(SyncService::open(first, kSyncCode)), expected);
    EXPECT_EQ(await(SyncService::open(second, kSyncCode)), expected);
    // White space and line breaks around the text do not matter.
    EXPECT_EQ(await(SyncService::open(QStringLiteral(" \r\n") + first + QStringLiteral("\n\t"), kSyncCode)), expected);
}

TEST(SealedMessages, ACodeSealsAlikeWhateverItsCaseAndSurroundingSpaces) {
    const SyncMessage message = SyncMessage().add("k", "v");
    const QString byLower = await(SyncService::seal(message, QStringLiteral(" abcd2345 ")));
    const QString byUpper = await(SyncService::seal(message, kSyncCode));
    EXPECT_EQ(outcomeOfOpening(byLower, kSyncCode), QStringLiteral("opened"));
    EXPECT_EQ(outcomeOfOpening(byUpper, QStringLiteral(" abcd2345 ")), QStringLiteral("opened"));
    // Comparing the keys directly shows that the code is brought to one form before the key is
    // derived.
    EXPECT_EQ(keyOf(QStringLiteral(" abcd2345 ")), keyOf(kSyncCode));
    EXPECT_EQ(keyOf(kSyncCode).size(), 32);
    // One changed last digit is enough for a different key.
    EXPECT_NE(keyOf(QStringLiteral("ABCD2346")), keyOf(kSyncCode));
}

// Whatever the cause, the refusal has the same words, so the text does not tell a wrong code from
// a damaged message.
TEST(SealedMessages, RefusalsSayWrongPairingCode) {
    const QString good = await(SyncService::seal(SyncMessage().add("k", 1), kSyncCode));
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"another code", good},
        {"not base64", QStringLiteral("this is not base64!")},
        {"base64 of another alphabet", QStringLiteral("ab-_cd==")},
        {"non-ASCII text", QStringLiteral("QUJD\u00e9RA==")},
        {"empty", QString()},
        {"27 bytes", QString::fromLatin1(QByteArray(27, 'x').toBase64())},
        {"exactly 28 bytes (empty plaintext)", sealedRaw(QByteArray())},
        {"a sealed JSON list", sealedRaw("[1,2,3]")},
        {"a sealed JSON number", sealedRaw("5")},
        {"sealed text that is not JSON", sealedRaw("{\"k\":")},
        {"sealed malformed UTF-8", sealedRaw("{\"k\":\"\xff\xfe\"}")},
        {"sealed overlong UTF-8", sealedRaw("{\"k\":\"\xc0\xaf\"}")},
        {"clear JSON", QStringLiteral("{\"since\":0,\"rows\":[]}")},
    };
    for (const auto& c : cases) {
        // The label picks the code: `good` opens under kSyncCode and is refused only because this
        // row uses ZZZZ2345. Rename the label in both places, or the row will open.
        const QString code = QLatin1String(c.what) == QLatin1String("another code") ? QStringLiteral("ZZZZ2345") : kSyncCode;
        EXPECT_EQ(outcomeOfOpening(c.text, code), QStringLiteral("wrong pairing code")) << c.what;
    }
    // These two checks find their rows by index, so a row inserted before them shifts the numbers.
    // 27 bytes make 27 / 3 * 4 = 36 characters with no fill.
    EXPECT_EQ(cases[5].text.size(), 36);  // 27 bytes really
    // An empty plaintext seals to 28 bytes, so the 27-byte row is one short of the smallest sealed
    // message. This row does unseal, and is refused because nothing is not a JSON object.
    EXPECT_EQ(QByteArray::fromBase64(cases[6].text.toLatin1()).size(), 28);
}

// The word "code" is spelled out for display; "busy" passes through unchanged, and word() gives it
// back as passed in.
TEST(SealedMessages, RefusalTextForms) {
    EXPECT_EQ(SyncRefused(QStringLiteral("code")).toString(), QStringLiteral("wrong pairing code"));
    EXPECT_STREQ(SyncRefused(QStringLiteral("code")).what(), "wrong pairing code");
    EXPECT_EQ(SyncRefused(QStringLiteral("busy")).toString(), QStringLiteral("busy"));
    EXPECT_EQ(SyncRefused(QStringLiteral("busy")).word(), QStringLiteral("busy"));
}

// Hostile texts: truncated, bit-flipped, random, and (under the right key) garbage plaintexts.
// Nothing but SyncRefused may come out, and nothing may crash.
TEST(SealedMessages, FuzzedTextsOnlyEverGetRefused) {
    // The fixed seed, with a plain remainder in below(), repeats the same sequence on each run, so
    // a failing case number can be reproduced.
    std::mt19937 rng(20240518u);
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto randomBytes = [&](int n) {
        QByteArray b(n, '\0');
        for (auto& ch : b) ch = static_cast<char>(below(256));
        return b;
    };
    const QString good = await(SyncService::seal(
        SyncMessage().add("since", 3).add("rows", QJsonArray{QJsonObject{{"t", "products"}}}).add("more", true), kSyncCode));
    const QByteArray raw = QByteArray::fromBase64(good.toLatin1());
    // The same JSON that `good` carries, kept in clear so that the last kind can damage it before
    // sealing.
    const QByteArray plain = R"({"since":3,"rows":[{"t":"products"}],"more":true})";

    int opened = 0;
    // 300 rounds over six kinds give 50 of each; i % 6 tells the kind, so a failure at case 13 is
    // a flipped bit (13 % 6 = 1).
    for (int i = 0; i < 300; ++i) {
        QString text;
        bool mustRefuse = true;
        switch (i % 6) {
        // The length kept is 0 to size - 1, so at least one character is always lost.
        case 0: text = good.left(below(static_cast<int>(good.size()))); break;
        case 1: {
            QByteArray flipped = raw;
            // One bit is flipped in the decoded bytes, not in the base64 text: the result is still
            // valid base64 of full length, so the refusal has to come from unsealing.
            flipped[below(static_cast<int>(flipped.size()))] ^= static_cast<char>(1 << below(8));
            text = QString::fromLatin1(flipped.toBase64());
            break;
        }
        // 0 to 89 bytes, so lengths fall on both sides of the 28-byte minimum.
        case 2: text = QString::fromLatin1(randomBytes(below(90)).toBase64()); break;
        case 3: {
            const QByteArray junk = randomBytes(below(60));
            text = QString::fromUtf8(junk);  // invalid sequences become U+FFFD: not base64
            break;
        }
        // These unseal under the right key, so it is the reading of the plaintext that must refuse
        // them.
        case 4: text = sealedRaw(randomBytes(below(64))); break;
        default: {
            // A damaged plaintext under the right key may still be a JSON object; then it opens.
            QByteArray damaged = plain;
            // The new byte may equal the old one, which leaves the plaintext intact.
            damaged[below(static_cast<int>(damaged.size()))] = static_cast<char>(below(256));
            // `plain` has 49 bytes, so 1 to 49 are kept. The closing brace survives only at 49; a
            // shorter cut nearly always leaves an unclosed object.
            text = sealedRaw(damaged.left(1 + below(static_cast<int>(damaged.size()))));
            mustRefuse = false;
        }
        }
        const QString outcome = outcomeOfOpening(text, kSyncCode);
        // Only the last kind may open. An "opened" from another kind falls through to the
        // assertion and fails there.
        if (outcome == QLatin1String("opened") && !mustRefuse) {
            ++opened;
            continue;
        }
        ASSERT_EQ(outcome, QStringLiteral("wrong pairing code")) << "case " << i;
    }
    // Just 50 rounds are allowed to open, so this demands that at least one damaged plaintext was
    // refused.
    EXPECT_LT(opened, 50);
}

// --- the same format seen from Python ---

namespace {

struct PythonRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

PythonRun python(const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral(VANTREL_PYTHON), QStringList{QStringLiteral(VANTREL_SYNC_TEST_DIR "/seal_interop.py")} + args);
    p.write(input);
    // Ends the script's input once the buffered bytes are written; a script reading to the end
    // would otherwise wait until the time limit.
    p.closeWriteChannel();
    // EXPECT, since ASSERT_* can't be used in a function that returns a value; after a timeout the
    // caller still gets a PythonRun.
    EXPECT_TRUE(p.waitForFinished(::vantrel::test::kToolMs));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

}  // namespace

TEST(SealedMessagesInterop, PythonOpensOurTextToTheCompactDumpOfTheObject) {
    // The object as Python would write it: keys in our order, non-ASCII as itself.
    const char* expected =
        R"({"since":12,"rows":[{"t":"products","r":{"id":"p-1","name":"شاي أخضر","price":45000,"note":null}}],)"
        R"("more":false,"text":"quote \" backslash \\ tab \t line\n ctrl \u0001 é ✓ 😀","ratio":1.5,"whole":12.0,)"
        R"("big":-9007199254740993,"مفتاح":"قيمة","nested":{"z":1,"a":[true,null,{}],"m":[]}})";

    // Values match the column names by position; the empty last one is the null that "note" must
    // show.
    vantrel::db::ResultRow row(std::make_shared<const vantrel::db::ColumnIndex>(
                                   QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("price"),
                                               QStringLiteral("note")}),
                               {QStringLiteral("p-1"), QStringLiteral("شاي أخضر"), int64_t{45000}, {}});
    // Fields are added in the order of the expected text. 12 and 12.0 must stay distinct, and
    // -9007199254740993 is one past what a double holds exactly: by way of a double it would end
    // in 992.
    const SyncMessage message =
        SyncMessage()
            .add("since", 12)
            .add("rows", std::vector<vantrel::sync::RowRecord>{{QStringLiteral("products"), row}})
            .add("more", false)
            .add("text", QStringLiteral("quote \" backslash \\ tab \t line\n ctrl \x01 é ✓ 😀"))
            .add("ratio", 1.5)
            .add("whole", 12.0)
            .add("big", int64_t{-9007199254740993})
            .add(QStringLiteral("مفتاح"), QStringLiteral("قيمة"))
            .add("nested", SyncMessage()
                               .add("z", 1)
                               .add("a", QJsonArray{true, QJsonValue(), QJsonObject()})
                               .add("m", QJsonArray()));
    // Sealed with the code as typed in lower case with spaces; Python takes the upper-case form.
    const QString sealed = await(SyncService::seal(message, QStringLiteral(" abcd2345 ")));
    // The sealed text is a single line, so the first line break separates it from the expected
    // JSON. That is a raw string, whose \n is two characters and adds no break.
    const PythonRun run = python({QStringLiteral("check"), kSyncCode}, sealed.toLatin1() + '\n' + QByteArray(expected));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}

TEST(SealedMessagesInterop, APythonSealedObjectOpensHere) {
    const char* object = R"({"b":1,"a":"نص","list":[1,2.5,null,true],"obj":{"y":"é"},"n":-7})";
    // The code goes to Python in lower case with spaces and the result is opened under kSyncCode,
    // so both sides must bring it to the same form.
    const PythonRun run = python({QStringLiteral("seal"), QStringLiteral(" abcd2345 ")}, QByteArray(object));
    // Stops here on failure, since the output is then no sealed text to open.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // open() ignores surrounding white space, so a line break after the script's output does no
    // harm.
    EXPECT_EQ(await(SyncService::open(QString::fromLatin1(run.out), kSyncCode)), parse(object));
    // And under another code it is refused like any other.
    EXPECT_EQ(outcomeOfOpening(QString::fromLatin1(run.out), QStringLiteral("ABCD2346")),
              QStringLiteral("wrong pairing code"));
}
