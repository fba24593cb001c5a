// Password-protected backups, checked against OpenSSL's command-line key derivation and Python's
// AES-GCM in both directions.
#include "backup_fixture.h"

#include "core/services/backup_encrypted.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel::test {
namespace {

using EncryptedTest = BackupFixture;

// The Arabic and accented letters make the derived key depend on how the text is turned into
// bytes, so Qt and Python must encode it alike. The outer blanks let trimmed() give a near miss
// that has to fail.
const QString kPassword = QStringLiteral(" كلمة sécrète ");  // blanks around are part of it

// Text that does not parse gives an empty object, so lookups then find undefined values.
// QJsonObject keeps its keys sorted, so an envelope written back from it has another key order
// than the file had.
QJsonObject envelope(const QByteArray& file) { return QJsonDocument::fromJson(file).object(); }

TEST_F(EncryptedTest, OpenSslAndPythonDecryptItToThePlainFile) {
    fillShop();
    const QByteArray plain = exportNow();
    const QByteArray file = await(EncryptedBackup::encrypt(plain, kPassword));
    const QString path = dir.filePath(QStringLiteral("protected.json"));
    writeFile(path, file);

    const ProcessRun r = python({QStringLiteral("decrypt"), path, kPassword});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, plain);
    // Checked on the raw text because a parsed object would lose the order: the format comes
    // first, then the salt, with no blanks between.
    EXPECT_TRUE(file.startsWith(R"({"format":"vantrel-backup-encrypted","salt":")"));
}

TEST_F(EncryptedTest, AFilePythonProtectedOpensWithTheSamePasswordOnly) {
    fillShop();
    const QByteArray plain = exportNow();
    const QString path = dir.filePath(QStringLiteral("plain.json"));
    writeFile(path, plain);
    const ProcessRun r = python({QStringLiteral("encrypt"), path, kPassword});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    EXPECT_TRUE(EncryptedBackup::isEncrypted(r.out));
    EXPECT_EQ(await(EncryptedBackup::decrypt(r.out, kPassword)), plain);
    // Only the outer blanks are missing here, so this fails if either side trims the password
    // before deriving the key.
    const auto e = failureOf<BackupException>(EncryptedBackup::decrypt(r.out, kPassword.trimmed()));
    EXPECT_EQ(e.kind(), BackupException::Kind::WrongPassword);
    EXPECT_STREQ(e.what(), "wrong password");
}

// Text and password are the same both times, so a difference can come only from fresh random
// values. AES-GCM must not meet the same nonce twice under one key.
TEST_F(EncryptedTest, TwoEncryptionsDifferInSaltNonceAndData) {
    const QByteArray plain = exportNow();
    const QJsonObject a = envelope(await(EncryptedBackup::encrypt(plain, kPassword)));
    const QJsonObject b = envelope(await(EncryptedBackup::encrypt(plain, kPassword)));
    for (const char* key : {"salt", "nonce", "data"}) EXPECT_NE(a.value(key), b.value(key)) << key;
    EXPECT_EQ(QByteArray::fromBase64(a.value("salt").toString().toLatin1()).size(), 24);
}

TEST_F(EncryptedTest, AnAlteredFileIsAWrongPassword) {
    const QByteArray file = await(EncryptedBackup::encrypt(exportNow(), kPassword));
    QJsonObject o = envelope(file);
    QByteArray data = QByteArray::fromBase64(o.value("data").toString().toLatin1());
    // Flipping the lowest bit always changes the byte and keeps the length, so the Base64 and the
    // sizes stay valid and only the GCM tag can notice. A failed tag looks the same for a changed
    // byte as for a wrong key, hence the shared kind.
    data[5] = static_cast<char>(data[5] ^ 1);
    o.insert(QStringLiteral("data"), QString::fromLatin1(data.toBase64()));
    const auto e = failureOf<BackupException>(EncryptedBackup::decrypt(QJsonDocument(o).toJson(), kPassword));
    EXPECT_EQ(e.kind(), BackupException::Kind::WrongPassword);
}

TEST_F(EncryptedTest, ADamagedEnvelopeFailsWithItsOwnReasonNotAsAWrongPassword) {
    const QJsonObject good = envelope(await(EncryptedBackup::encrypt(QByteArrayLiteral("{}"), kPassword)));
    // Both helpers copy the good envelope, so each case built with them differs from a working
    // file in one field only.
    const auto without = [&](const char* key) {
        QJsonObject o = good;
        o.remove(QString::fromLatin1(key));
        return QJsonDocument(o).toJson();
    };
    const auto with = [&](const char* key, const QString& value) {
        QJsonObject o = good;
        o.insert(QString::fromLatin1(key), value);
        return QJsonDocument(o).toJson();
    };
    // "AAAA" is valid Base64 for three bytes, so the two short cases get past decoding and only a
    // check of the length can refuse them. "@@@@" has no Base64 character at all.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"not JSON", QByteArrayLiteral("{\"format\":")},
        {"an array", QByteArrayLiteral("[]")},
        {"no data", without("data")},
        {"no salt", without("salt")},
        {"bad Base64", with("nonce", QStringLiteral("@@@@"))},
        {"short nonce", with("nonce", QStringLiteral("AAAA"))},
        {"short tag", with("mac", QStringLiteral("AAAA"))},
    };
    for (const auto& [name, bytes] : cases) {
        try {
            await(EncryptedBackup::decrypt(bytes, kPassword));
            ADD_FAILURE() << name << ": decrypted";
        } catch (const BackupException& e) {
            // This handler stands before the wider one so that a BackupException counts as a
            // failure; any other runtime_error is the expected answer.
            ADD_FAILURE() << name << ": " << e.what();
        } catch (const std::runtime_error&) {
        }
    }
}

TEST_F(EncryptedTest, OnlyAProtectedFileIsSeenAsEncrypted) {
    const QByteArray file = await(EncryptedBackup::encrypt(QByteArrayLiteral("{}"), kPassword));
    EXPECT_TRUE(EncryptedBackup::isEncrypted(file));
    // The format may come after other keys, and the one nested inside "x" must not count, being
    // below the top level.
    EXPECT_TRUE(EncryptedBackup::isEncrypted(QByteArrayLiteral("{\"x\":[1,{\"format\":2}],\"format\":\"vantrel-backup-encrypted\"}")));
    // In order: a plain backup, a file cut by its last byte, nothing, a bare string, a repeated
    // format that ends as the plain one, text after the object, a byte order mark in front, and a
    // byte that is not UTF-8.
    for (const QByteArray& bytes :
         {exportNow(), file.left(file.size() - 1), QByteArray(), QByteArrayLiteral("\"vantrel-backup-encrypted\""),
          QByteArrayLiteral("{\"format\":\"vantrel-backup-encrypted\",\"format\":\"vantrel-backup\"}"),
          QByteArrayLiteral("{\"format\":\"vantrel-backup-encrypted\"} x"), QByteArrayLiteral("\xef\xbb\xbf{\"format\":\"vantrel-backup-encrypted\"}"),
          QByteArrayLiteral("{\"format\":\"vantrel-backup-encrypted\",\"n\":\"\xff\"}")})
        EXPECT_FALSE(EncryptedBackup::isEncrypted(bytes)) << bytes.left(80).toStdString();
}

TEST_F(EncryptedTest, TheKeyIsPbkdf2OfTheUntrimmedPassword) {
    const QByteArray salt = QByteArray::fromHex("00112233");
    // A fixed salt makes the result repeatable: 64 hex digits, a 32-byte key. Another hash,
    // iteration count or text encoding would change it, and files protected before would no longer
    // open.
    EXPECT_EQ(EncryptedBackup::_key(QStringLiteral("pässword"), salt).toHex(),
              QByteArrayLiteral("d222ae3cd6cb8fb5c2316d6f78266b5995cce330c759a32f42ba096d27fafe1a"));
    // The password above has no outer blanks, so it would give the same key even if trimmed; this
    // comparison is what shows the blank counts.
    EXPECT_NE(EncryptedBackup::_key(QStringLiteral(" pässword"), salt), EncryptedBackup::_key(QStringLiteral("pässword"), salt));
}

}  // namespace
}  // namespace vantrel::test
