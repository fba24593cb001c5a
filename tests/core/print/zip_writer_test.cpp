/*
 * Packs entries with ZipWriter and reads the archive back through Python, so the format is judged
 * by a reader other than the writer's own code. The tests also fix the order of calls: add any
 * number of entries with distinct names, then finish once, after which the writer refuses further
 * use.
 */
#include "core/print/zip_writer.h"

#include "python_zip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vantrel::print {
namespace {

TEST(ZipWriter, OtherReadersSeeTheEntriesInOrderWithUtf8NamesAndOneFixedTime) {
    ZipWriter zip;
    // The text is 15 bytes long, so this is 150000 bytes and the archive has to stay under 15000.
    const QByteArray big = QByteArray("<row>text</row>").repeated(10000);
    const QString arabicName = QStringLiteral("تقارير/مبيعات.xml");
    // Added first although its name sorts after "empty", so an archive in sorted order would fail
    // the checks below.
    zip.add(QStringLiteral("z-first.xml"), QByteArrayLiteral("<a></a>"));
    zip.add(arabicName, big);
    zip.add(QStringLiteral("empty"), QByteArray());
    const QByteArray archive = zip.finish();
    // Deflated: ten thousand repeats take far less room than they would stored.
    EXPECT_LT(archive.size(), big.size() / 10);

    const test::PythonZip read = test::readWithPython(archive);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.testzip, QStringLiteral("None"));
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].name, QStringLiteral("z-first.xml"));
    EXPECT_EQ(read.entries[0].data, QByteArrayLiteral("<a></a>"));
    EXPECT_EQ(read.entries[1].name, arabicName);
    EXPECT_TRUE(read.entries[1].flagBits & 0x800) << "non-ASCII names carry the UTF-8 flag";
    EXPECT_EQ(read.entries[1].data, big);
    EXPECT_EQ(read.entries[2].name, QStringLiteral("empty"));
    EXPECT_TRUE(read.entries[2].data.isEmpty());
    for (const test::PythonZipEntry& e : read.entries) {
        EXPECT_EQ(e.dateTime, QStringLiteral("1980-01-01 00:00:00")) << e.name.toStdString();
        // Method 8 is deflate. It is expected for the empty entry as well, so there is no separate
        // path that stores it.
        EXPECT_EQ(e.compressType, 8) << e.name.toStdString();
    }
}

TEST(ZipWriter, TheSameEntriesGiveTheSameBytes) {
    // Each call uses a fresh writer, so equal bytes cannot come from shared state.
    auto build = [] {
        ZipWriter zip;
        zip.add(QStringLiteral("a.xml"), QByteArrayLiteral("alpha"));
        zip.add(QStringLiteral("b/c.xml"), QByteArrayLiteral("gamma"));
        return zip.finish();
    };
    EXPECT_EQ(build(), build());
}

TEST(ZipWriter, RefusesATwiceUsedNameAndUseAfterFinishing) {
    ZipWriter zip;
    zip.add(QStringLiteral("a.xml"), QByteArrayLiteral("1"));
    // A repeated name is a runtime_error and leaves the writer usable; calls after finish, below,
    // are a logic_error.
    EXPECT_THROW(zip.add(QStringLiteral("a.xml"), QByteArrayLiteral("2")), std::runtime_error);
    // The refused entry left the archive whole.
    const QByteArray archive = zip.finish();
    const test::PythonZip read = test::readWithPython(archive);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].data, QByteArrayLiteral("1"));

    EXPECT_THROW(zip.add(QStringLiteral("b.xml"), QByteArrayLiteral("3")), std::logic_error);
    EXPECT_THROW(zip.finish(), std::logic_error);
}

TEST(ZipWriter, AnUnfinishedWriterIsDroppedCleanly) {
    // Nothing to see but the absence of leaks and crashes under the sanitizers and valgrind.
    ZipWriter zip;
    // finish is left out on purpose, so the destructor has to release the open archive.
    zip.add(QStringLiteral("a.xml"), QByteArrayLiteral("alpha"));
}

}  // namespace
}  // namespace vantrel::print
