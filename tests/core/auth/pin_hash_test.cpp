#include "core/auth/pin_hash.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/test_support.h"

using namespace vantrel;

namespace {

// Reference hashes computed independently of this code, with Python's hashlib:
//   python3 -c "import hashlib,base64; s='c2FsdHNhbHRzYWx0c2FsdA=='; print('p2\$30000\$'+s+'\$'+base64.urlsafe_b64encode(hashlib.pbkdf2_hmac('sha256',b'1234',s.encode(),30000)).decode())"
const char* kHash1234 = "p2$30000$c2FsdHNhbHRzYWx0c2FsdA==$8Ugl970LyTcsi89vAmvo8Z1zzX4uROSXwRKax7Ui7u0=";
//   python3 -c "import hashlib,base64; s='_-8xYzAbCdEfGhIjKlMnOw=='; print('p2\$30000\$'+s+'\$'+base64.urlsafe_b64encode(hashlib.pbkdf2_hmac('sha256','Pässw0rd'.encode(),s.encode(),30000)).decode())"
const char* kHashPassword = "p2$30000$_-8xYzAbCdEfGhIjKlMnOw==$VPS4BnHs7VB_1iCnnYAmghQuAv7zB3xv1eq7FrN2YSo=";
//   python3 -c "import hashlib,base64; s='abc'; print('p2\$20000\$'+s+'\$'+base64.urlsafe_b64encode(hashlib.pbkdf2_hmac('sha256',b'4321',s.encode(),20000)).decode())"
const char* kHash4321At20000 = "p2$20000$abc$_for-iyXMalE_RZhXahGd7OxbRLlPQJ9fEzDvjmTA7c=";
// A genuine hash whose count is just above the accepted bound: refused without
// being computed, so a damaged row cannot stall sign-in.
//   python3 -c "import hashlib,base64; s='big'; print('p2\$1000001\$'+s+'\$'+base64.urlsafe_b64encode(hashlib.pbkdf2_hmac('sha256',b'1234',s.encode(),1000001)).decode())"
const char* kHashAboveBound = "p2$1000001$big$4d9VAAceR3jyyxTY49czXteoWVibPkJwbbtX3ozba8c=";
//   python3 -c "import hashlib; s='legacysalt'; print(s+':'+hashlib.sha256((s+':'+'0000').encode()).hexdigest())"
const char* kLegacy0000 = "legacysalt:814b3ec61d12607089b9bc84ea98460998e94b92922e6ec857f2d1abaeefe805";

using vantrel::test::u;

}  // namespace

TEST(PinHash, MatchesIndependentVectors) {
    EXPECT_EQ(hashPin("1234", 30000, u("c2FsdHNhbHRzYWx0c2FsdA==")), u(kHash1234));
    EXPECT_EQ(hashPin(u("Pässw0rd"), 30000, u("_-8xYzAbCdEfGhIjKlMnOw==")), u(kHashPassword));
    EXPECT_EQ(hashPin("4321", 20000, u("abc")), u(kHash4321At20000));

    EXPECT_TRUE(checkPin("1234", u(kHash1234)));
    EXPECT_TRUE(checkPin(u("Pässw0rd"), u(kHashPassword)));
    EXPECT_TRUE(checkPin("4321", u(kHash4321At20000)));
    EXPECT_TRUE(checkPin("0000", u(kLegacy0000)));

    for (const char* wrong : {"1235", "", "12345", "123", " 1234"}) EXPECT_FALSE(checkPin(wrong, u(kHash1234))) << wrong;
    EXPECT_FALSE(checkPin(u("Passw0rd"), u(kHashPassword)));
    EXPECT_FALSE(checkPin("0001", u(kLegacy0000)));
}

TEST(PinHash, NewHashesUseAFreshSalt) {
    const QString a = hashPin("2580");
    const QString b = hashPin("2580");
    EXPECT_EQ(a.size(), 78);
    EXPECT_TRUE(a.startsWith(u("p2$30000$")));
    EXPECT_NE(a, b);
    EXPECT_TRUE(checkPin("2580", a));
    EXPECT_TRUE(checkPin("2580", b));
    EXPECT_FALSE(needsRehash(a));

    const QStringList parts = a.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::Base64UrlEncoding |
                                                                              QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(salt);
    EXPECT_EQ(salt.decoded.size(), 16);
    EXPECT_EQ(parts[2].size(), 24);
    EXPECT_EQ(parts[3].size(), 44);
}

TEST(PinHash, MalformedStoredTextNeverMatches) {
    const QString good = u(kHash1234);
    const QString bad[] = {
        QString(),
        u("p2$30000$c2FsdHNhbHRzYWx0c2FsdA=="),                     // three parts
        good + u("$extra"),                                        // five parts
        u("no colon and no prefix"),
        QString(good).replace(u("$30000$"), u("$030000$")),        // count not in plain decimal
        QString(good).replace(u("$30000$"), u("$+30000$")),
        QString(good).replace(u("$30000$"), u("$$")),
        QString(good).replace(u("$30000$"), u("$0$")),             // below the bound
        QString(good).replace(u("$30000$"), u("$-5$")),
        u(kHashAboveBound),                                        // above the bound: refused, not computed
        QString(good).replace(u("$30000$"), u("$99999999999999999999$")),
        QString(good).replace(u("8Ugl970"), u("8ugl970")),         // one hash character changed
        good.chopped(1),                                           // hash shortened
        QString(good).replace(u("p2$"), u("P2$")),                 // not the current prefix, and no colon
    };
    for (const QString& s : bad) EXPECT_FALSE(checkPin("1234", s)) << s.toStdString();
    // The older form compares its digest exactly, lower-case hexadecimal.
    EXPECT_FALSE(checkPin("0000", u(kLegacy0000).toUpper().replace(u("LEGACYSALT"), u("legacysalt"))));
    EXPECT_FALSE(checkPin("0000", u(kLegacy0000) + u("0")));
}

TEST(PinHash, NeedsRehash) {
    EXPECT_FALSE(needsRehash(u(kHash1234)));
    EXPECT_TRUE(needsRehash(u(kHash4321At20000)));
    EXPECT_TRUE(needsRehash(u(kLegacy0000)));
    EXPECT_TRUE(needsRehash(QString()));
    EXPECT_TRUE(needsRehash(u("p2$300000$x$y")));
}

TEST(PinHash, ACountOfOneOrLessHashesWithOneRoundWithoutRaising) {
    const QString salt = u("AAAAAAAAAAAAAAAAAAAAAA==");
    const QString one = hashPin("1234", 1, salt);
    for (const int count : {0, -5}) {
        QString text;
        ASSERT_NO_THROW(text = hashPin("1234", count, salt)) << count;
        EXPECT_EQ(text.section(u'$', 3), one.section(u'$', 3)) << count;  // the same single round
        EXPECT_TRUE(text.startsWith(u("p2$") + QString::number(count) + u("$"))) << count;
    }
    EXPECT_TRUE(checkPin("1234", hashPin("1234", 0)));
    EXPECT_FALSE(checkPin("9999", hashPin("1234", 0)));
}

TEST(PinHash, RefusesUnsafeParameters) {
    EXPECT_THROW(hashPin("1234", kMaxPinIterations + 1), std::invalid_argument);
    EXPECT_THROW(hashPin("1234", 30000, u("a$b")), std::invalid_argument);
}

TEST(PinChars, KeepsDigitsAndLettersOnly) {
    EXPECT_EQ(keepPinChars(u("12 34-ab_CD")), u("1234abCD"));
    EXPECT_EQ(keepPinChars(u("١2é3٣")), u("23"));  // non-ASCII digits and letters are dropped
    EXPECT_TRUE(pinChars().match(u("Z")).hasMatch());
    EXPECT_FALSE(pinChars().match(u("-")).hasMatch());
    EXPECT_FALSE(pinChars().match(u("é")).hasMatch());
}
