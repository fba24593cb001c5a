// The backup decoder against mutated copies of real backups, for a bounded time: whatever the
// bytes, it answers with a summary or BackupException, never another failure or a crash; the
// walk that feeds a restore agrees with the check; and nothing it hands to a restore is a value
// the store could not read back. VANTREL_FUZZ_SECONDS runs it longer (and VANTREL_FUZZ_SEED from
// another start) to search harder by hand.
#include "backup_fixture.h"

#include "core/services/backup_columns.h"
#include "core/services/backup_encrypted.h"
#include "core/services/backup_reader.h"
#include "core/money/stored_bound.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <charconv>
#include <cstdio>
#include <optional>

namespace vantrel::test {
namespace {

// Pieces that make the decoder's hard cases more likely than random bytes do.
QByteArray token(QRandomGenerator& r) {
    static const std::vector<QByteArray> fixed = {
        "0", "-0", "1.5", "1e400", "1e-400", "-1E+2", "18446744073709551616", "-9223372036854775809",
        "9223372036854775807", "-9223372036854775808", "0.1e1", "00", "1.", ".5", "-", "+1", "NaN", "Infinity",
        "null", "true", "false", "\"\"", "\"\\u0000\"", "\"\\ud800\"", "\"\xff\"", "\"\xc3\"", "{", "}", "[", "]",
        ",", ":", "\"", "\\", "{}", "[]", "\"price\":", "\"name\":", "\"id\":", "\"tables\":{}", "\"schema\":13,",
        "\"format\":\"vantrel-backup\",", "\"products\":[", "\xef\xbb\xbf",
    };
    switch (r.bounded(4)) {
    case 0: return "0." + QByteArray(r.bounded(2000), '0');  // the decimals that crashed the reader
    case 1: return QByteArray(1 + r.bounded(400), static_cast<char>('1' + r.bounded(9)));
    case 2: {
        const auto v = static_cast<int64_t>(r.generate64()) >> r.bounded(64);
        char digits[24];
        return QByteArray(digits, std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    }
    default: return fixed[r.bounded(static_cast<quint32>(fixed.size()))];
    }
}

// Positions where a number starts, so that numbers can be swapped for other numbers.
std::vector<qsizetype> numberStarts(const QByteArray& b) {
    std::vector<qsizetype> out;
    for (qsizetype i = 1; i < b.size(); ++i)
        if (b[i - 1] == ':' && (b[i] == '-' || (b[i] >= '0' && b[i] <= '9'))) out.push_back(i);
    return out;
}

QByteArray mutate(const QByteArray& seed, QRandomGenerator& r) {
    QByteArray b = seed;
    const int steps = 1 + r.bounded(4);
    for (int s = 0; s < steps && !b.isEmpty(); ++s) {
        const auto at = static_cast<qsizetype>(r.bounded(static_cast<quint32>(b.size())));
        switch (r.bounded(6)) {
        case 0: b[at] = static_cast<char>(r.bounded(256)); break;
        case 1: b.insert(at, token(r)); break;
        case 2: {  // a number replaced by another one (or by something that is none)
            const std::vector<qsizetype> starts = numberStarts(b);
            if (starts.empty()) break;
            const qsizetype from = starts[r.bounded(static_cast<quint32>(starts.size()))];
            qsizetype to = from;
            while (to < b.size() && QByteArrayView("-+.eE0123456789").contains(b[to])) ++to;
            b.replace(from, to - from, token(r));
            break;
        }
        case 3: b.truncate(at); break;
        case 4: b.remove(at, r.bounded(64)); break;
        default: {  // a slice repeated: rows, keys and tables twice
            const qsizetype len = r.bounded(static_cast<quint32>(std::min<qsizetype>(b.size() - at, 512)) + 1);
            b.insert(at, b.mid(at, len));
            break;
        }
        }
    }
    return b;
}

// The outcome of one decoding, comparable between the two walks.
struct Outcome {
    bool ok = false;
    BackupException::Kind kind = BackupException::Kind::NotABackup;
    QString detail;
    int64_t rows = 0;
    bool operator==(const Outcome&) const = default;
};

class DecoderFuzzTest : public BackupFixture {};

TEST_F(DecoderFuzzTest, MutatedBackupsAreReadOrRefusedNeverMisread) {
    fillShop();
    // Seeds: the shop's own backup, and one full of numbers at the edges of what a column takes.
    QByteArray numbers = R"({"format":"vantrel-backup","schema":12,"exported_at":"2025-01-02T03:04:05Z","company":null,"tables":{"stock_movements":[)";
    for (int i = 0; i < 20; ++i) {
        if (i > 0) numbers += ',';
        // A quantity takes up to the stored bound, the version the whole 64-bit range.
        numbers += QStringLiteral(R"({"id":"m-%1","created_at":%2,"updated_at":1,"product_id":"p-1","qty":%3,"kind":"sale","version":%4})")
                       .arg(i)
                       .arg(int64_t{1} << (3 * i))
                       .arg(i % 2 ? -kMaxStoredMagnitude + i : kMaxStoredMagnitude - i)
                       .arg(i % 2 ? INT64_MIN + i : INT64_MAX - i)
                       .toUtf8();
    }
    numbers += "]}}";
    const std::vector<QByteArray> seeds = {exportNow(), numbers};
    for (const QByteArray& s : seeds) ASSERT_NO_THROW(backup::decodeBackup(s));

    const double seconds = qEnvironmentVariableIsSet("VANTREL_FUZZ_SECONDS")
                               ? qEnvironmentVariable("VANTREL_FUZZ_SECONDS").toDouble()
                               : 2.0;
    const quint32 start = qEnvironmentVariableIsSet("VANTREL_FUZZ_SEED") ? qEnvironmentVariable("VANTREL_FUZZ_SEED").toUInt() : 1;
    QElapsedTimer timer;
    timer.start();
    int runs = 0, accepted = 0;
    for (quint32 seed = start; timer.elapsed() < seconds * 1000; ++seed, ++runs) {
        QRandomGenerator r(seed);
        const QByteArray bytes = mutate(seeds[seed % seeds.size()], r);
        SCOPED_TRACE("VANTREL_FUZZ_SEED=" + std::to_string(seed));

        Outcome checked;
        try {
            checked.rows = backup::decodeBackup(bytes).rows;
            checked.ok = true;
        } catch (const BackupException& e) {
            checked.kind = e.kind();
            checked.detail = e.detail();
        } catch (const std::exception& e) {
            FAIL() << "another failure: " << e.what();
        }

        // The restore's walk: what it hands over is readable, and it ends as the check did.
        Outcome fed;
        int64_t handed = 0;
        const backup::RowSink sink = [&](const backup::BackupRow& row) {
            ++handed;
            ASSERT_EQ(row.columns.size(), row.values.size());
            for (size_t i = 0; i < row.columns.size(); ++i) {
                const db::ColumnSpec& c = row.table->columns[static_cast<size_t>(row.columns[i])];
                EXPECT_EQ(backup::refusal(c, backup::kindOf(row.values[i])), nullptr) << c.sqlName.toStdString();
                if (const auto* whole = std::get_if<int64_t>(&row.values[i])) {
                    EXPECT_EQ(backup::wholeRefusal(*row.table, c, *whole), nullptr) << c.sqlName.toStdString();
                }
            }
        };
        try {
            fed.rows = backup::decodeBackup(bytes, &sink).rows;
            fed.ok = true;
        } catch (const BackupException& e) {
            fed.kind = e.kind();
            fed.detail = e.detail();
        } catch (const std::exception& e) {
            FAIL() << "another failure: " << e.what();
        }
        // The second walk skips the UTF-8 check the first one made, so a file the check refused
        // for its encoding may fail elsewhere in it; any other answer must be the same.
        if (checked.ok || !checked.detail.contains(QStringLiteral("encoding"))) {
            ASSERT_EQ(fed.ok, checked.ok) << checked.detail.toStdString() << " / " << fed.detail.toStdString();
            EXPECT_EQ(fed.kind, checked.kind);
            EXPECT_EQ(fed.detail, checked.detail);
            EXPECT_EQ(fed.rows, checked.rows);
        }
        if (checked.ok) ++accepted;

        // The envelope readers take the same bytes without failing in another way.
        EXPECT_FALSE(EncryptedBackup::isEncrypted(bytes));
        try {
            backup::forEachTopLevelString(bytes, [](QByteArrayView, QByteArrayView) {});
        } catch (const std::runtime_error&) {
        }
        if (HasFatalFailure()) return;
    }
    std::printf("%d mutants, %d of them still backups\n", runs, accepted);
    EXPECT_GT(runs, 100);
    EXPECT_GT(accepted, 0);  // the mutations do not all break the file
    EXPECT_LT(accepted, runs);
}

// Random whole numbers of every length, in and beyond 64 bits: each is read exactly or refused.
TEST_F(DecoderFuzzTest, EveryWholeNumberReadsExactlyOrIsRefused) {
    QRandomGenerator r(7);
    for (int i = 0; i < 5000; ++i) {
        QByteArray number;
        std::optional<int64_t> expected;
        if (i % 2 == 0) {
            const auto v = static_cast<int64_t>(r.generate64()) >> r.bounded(64);
            expected = v;
            number = QByteArray::number(static_cast<qlonglong>(v));
        } else {
            // 19 to 40 digits, a sign now and then: mostly beyond 64 bits, sometimes not.
            number = r.bounded(2) ? "-" : "";
            number += static_cast<char>('1' + r.bounded(9));
            const int digits = 18 + r.bounded(22);
            for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + r.bounded(10));
            bool fits = false;
            const qlonglong v = number.toLongLong(&fits);
            if (fits) expected = v;
        }
        // In a rate: numbering counters, amounts and quantities have ranges of their own.
        const QByteArray bytes =
            R"({"format":"vantrel-backup","tables":{"products":[{"id":"p-1","created_at":1,"updated_at":1,"name":"n","tax_rate":)" +
            number + "}]}}";
        std::optional<int64_t> read;
        const backup::RowSink sink = [&](const backup::BackupRow& row) { read = std::get<int64_t>(row.values.back()); };
        try {
            backup::decodeBackup(bytes, &sink);
        } catch (const BackupException& e) {
            EXPECT_FALSE(expected) << number.toStdString() << " refused: " << e.detail().toStdString();
            EXPECT_TRUE(e.detail().endsWith(QStringLiteral("holds a whole number beyond 64 bits"))) << e.detail().toStdString();
            continue;
        }
        EXPECT_EQ(read, expected) << number.toStdString();
    }
}

}  // namespace
}  // namespace vantrel::test
