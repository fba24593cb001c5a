// Every file the program writes goes in whole or not at all, checked on a file system that runs
// out of room: the file it replaces stays as it was, nothing half-written is left beside it, and
// the failure reaches the caller with its cause.
#include "core/print/file_dialogs.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_file.h"
#include "core/storage/storage_fault.h"
#include "core/stores/store_registry.h"
#include "support/small_file_system.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIODevice>

#include <functional>
#include <stdexcept>

namespace vantrel {
namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The writers of the program: the one behind saved PDFs, workbooks and the import template; the
// one of backups, automatic copies and the copy before a restore (streamed); the store list.
struct Writer {
    const char* name;
    std::function<void(const QString& path, const QByteArray& bytes)> write;
};

const Writer kWriters[] = {
    {"whole file", [](const QString& path, const QByteArray& bytes) { writeWholeFile(path, bytes); }},
    {"backup file",
     [](const QString& path, const QByteArray& bytes) {
         // In pieces, as the backup writer streams rows.
         backup::writeFile(path, [&](QIODevice& out) {
             for (qsizetype at = 0; at < bytes.size(); at += 1000) out.write(bytes.mid(at, 1000));
         });
     }},
};

// 16 KiB: the file kept takes two pages, two are free. 9 000 bytes fit in Qt's write buffer, so
// the writes themselves succeed and only the last flush meets the full disk; 100 000 bytes fail
// while writing.
TEST(WholeFile, AFullDiskKeepsTheOldFileAndReportsTheFailure) {
    for (const Writer& writer : kWriters) {
        for (const qsizetype size : {qsizetype(9000), qsizetype(100000)}) {
            test::SmallFileSystem disk(16);
            if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
            ASSERT_TRUE(disk.put(QStringLiteral("kept.xlsx"), 6000));
            const QByteArray before = contentOf(disk.filePath(QStringLiteral("kept.xlsx")));
            bool failed = false;
            try {
                writer.write(disk.filePath(QStringLiteral("kept.xlsx")), QByteArray(size, 'n'));
            } catch (const FileFaultException& e) {  // BackupFileException is one too
                failed = true;
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("kept.xlsx"))) << e.what();
                // The cause, which the screens say in the user's language.
                EXPECT_EQ(e.fault(), StorageFault::DiskFull) << writer.name << " " << size << ": " << e.what();
            }
            EXPECT_TRUE(failed) << writer.name << " " << size;
            EXPECT_EQ(contentOf(disk.filePath(QStringLiteral("kept.xlsx"))), before) << writer.name << " " << size;
            EXPECT_EQ(disk.files(), QStringList{QStringLiteral("kept.xlsx")}) << writer.name << " " << size;
        }
    }
}

// What fits is written as asked, over the old file, so the refusals above are the disk's doing.
TEST(WholeFile, AWriteThatFitsReplacesTheFile) {
    for (const Writer& writer : kWriters) {
        test::SmallFileSystem disk(16);
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        ASSERT_TRUE(disk.put(QStringLiteral("kept.pdf"), 6000));
        const QByteArray bytes = QByteArray("%PDF-1.4 ").repeated(900);  // 8 100 bytes
        writer.write(disk.filePath(QStringLiteral("kept.pdf")), bytes);
        EXPECT_EQ(contentOf(disk.filePath(QStringLiteral("kept.pdf"))), bytes) << writer.name;
        EXPECT_EQ(disk.files(), QStringList{QStringLiteral("kept.pdf")}) << writer.name;
    }
}

TEST(WholeFile, TheStoreListOnAFullDiskStaysAsItWas) {
    test::SmallFileSystem disk(16);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    StoreRegistry list = StoreRegistry::load(disk.filePath(QStringLiteral("stores.json")));
    list.add(QStringLiteral("Magasin du centre"));
    list.save();
    const QByteArray before = contentOf(disk.filePath(QStringLiteral("stores.json")));
    disk.fill();
    list.add(QStringLiteral("Annexe"));
    EXPECT_THROW(list.save(), std::runtime_error);
    EXPECT_EQ(contentOf(disk.filePath(QStringLiteral("stores.json"))), before);
    EXPECT_EQ(StoreRegistry::load(disk.filePath(QStringLiteral("stores.json"))).stores.size(), 2u);
}

}  // namespace
}  // namespace vantrel
