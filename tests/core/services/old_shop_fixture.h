#pragma once
// A shop's store that an earlier version wrote, reaching this version through one of its doors:
// the store file upgraded at opening, a backup restored into a new shop (plain or protected), or
// its rows sent by a PC still running that version. What a cashier then sees of each sale: what is
// left to return, what a return pays back, whether the sale cancels.
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "core/services/backup_encrypted.h"
#include "core/services/backup_service.h"
#include "core/services/credit_note_question.h"
#include "core/services/document_service.h"
#include "core/services/service_errors.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_service.h"
#include "support/old_shop.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>

namespace vantrel::test {

enum class OldDoor {
    Upgrade,           // the store file, opened by this version
    Restore,           // its plain backup, restored into a new shop
    RestoreProtected,  // its protected backup, restored into a new shop
    OlderPeer,         // its rows, sent by a PC of its version to a new shop's main PC
    // Its rows, sent by a PC of its version to a PC that opened (and linked) the earlier store
    // those rows came from: what a PC offers again after a restore, no newer than the links here.
    OlderPeerOverLinks,
};

inline void PrintTo(OldDoor door, std::ostream* out) {
    *out << (door == OldDoor::Upgrade            ? "upgrade"
             : door == OldDoor::Restore          ? "restore"
             : door == OldDoor::RestoreProtected ? "restore protected"
             : door == OldDoor::OlderPeer        ? "older PC"
                                              : "older PC over this PC's links");
}

// The files of one shop as a version wrote them.
struct OldFiles {
    QString store;
    QString backup;
    QString protectedBackup;
    QString password;
    QString earlierStore;  // OlderPeerOverLinks: the store this PC opened before the rows came
};

// Every row of the tables a sale and its returns are made of, read from a store file as a PC of
// its version sends them: the columns that file has (a schema-14 file's unlinked credit notes with
// their sale_id null).
inline QJsonArray olderPcRows(const QString& storeFile) {
    QJsonArray records;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(storeFile).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return records;
    }
    for (const char* table : {"parties", "products", "documents", "document_lines", "payments"}) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY created_at, id";
        if (sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QJsonObject r;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QString column = QString::fromUtf8(sqlite3_column_name(st, c));
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: r.insert(column, qint64{sqlite3_column_int64(st, c)}); break;
                case SQLITE_NULL: r.insert(column, QJsonValue::Null); break;
                default:
                    r.insert(column, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
            }
            records.append(QJsonObject{{QStringLiteral("t"), QString::fromLatin1(table)}, {QStringLiteral("r"), r}});
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    return records;
}

class OldShopFixture {
protected:
    // Opens the shop through `door`, on a clock pinned after the old shop's days.
    void openThrough(OldDoor door, const OldFiles& files) {
        ASSERT_TRUE(dir.isValid());
        setCurrencySymbol(QStringLiteral("DA"));
        switch (door) {
        case OldDoor::Upgrade:
            ASSERT_TRUE(copyStoreFile(files.store, dir.path(), QStringLiteral("shop")));
            store = std::make_unique<db::AppDatabase>(QStringLiteral("shop"), dir.path(), clock());
            break;
        case OldDoor::Restore:
        case OldDoor::RestoreProtected: {
            // A new shop's store, into which the owner restores the old backup.
            store = std::make_unique<db::AppDatabase>(QStringLiteral("new-shop"), dir.path(), clock());
            if (door == OldDoor::Restore) {
                await(BackupService(*store, dir.path()).restoreFile(files.backup));
            } else {
                QFile sealed(files.protectedBackup);
                ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
                const QByteArray plain = await(EncryptedBackup::decrypt(sealed.readAll(), files.password));
                await(BackupService(*store, dir.path()).restore(plain));
            }
            break;
        }
        case OldDoor::OlderPeer:
        case OldDoor::OlderPeerOverLinks: {
            if (door == OldDoor::OlderPeerOverLinks) {
                ASSERT_TRUE(copyStoreFile(files.earlierStore, dir.path(), QStringLiteral("main-pc")));
            }
            store = std::make_unique<db::AppDatabase>(QStringLiteral("main-pc"), dir.path(), clock());
            const QJsonArray rows = olderPcRows(files.store);
            ASSERT_GT(rows.size(), 20);
            sync::SyncService replication(*store);
            await(replication.ensureSetup());
            EXPECT_EQ(await(replication.apply(rows, false)), 0);
            break;
        }
        }
        docs = std::make_unique<DocumentService>(*store, QStringLiteral("pc-new"));
    }

    void closeStore() {
        if (store) await(store->close());
    }

    // A few days after the old shop's own: every window of the drawer and the notices covers it.
    Clock clock() const {
        return [day = day] { return QDateTime(day, QTime(10, 0), QTimeZone("Africa/Algiers")).toUTC(); };
    }
    QDate day{2026, 3, 4};

    db::Document sale(const QString& number) {
        const auto found = await(docs->findByNumber(number));
        EXPECT_TRUE(found.has_value()) << number.toStdString();
        return found.value_or(db::Document{});
    }

    // What the return dialog offers of each line: "<label> <left>/<sold>" in pieces.
    QStringList leftToReturn(const QString& number) {
        const db::Document d = sale(number);
        const QtyByProduct back = await(docs->returnedQty(d));
        QStringList out;
        for (const db::DocumentLine& l : await(docs->linesOf(d.id)))
            out << QStringLiteral("%1 %2/%3")
                       .arg(l.label)
                       .arg((l.qty - back.value(l.productId.value_or(QString()), 0)) / 1000)
                       .arg(l.qty / 1000);
        return out;
    }

    // The id of the credit note of that number.
    QString creditNoteId(const QString& number) { return sale(number).id; }

    // The return of `pieces` of each named line, in cash, with the user's answers about credit
    // notes of no sale (by their numbers): what it pays back, or why it is refused, or "asks about"
    // the credit notes it waits for an answer on.
    QString giveBack(const QString& number, const QHash<QString, int64_t>& pieces,
                     const QHash<QString, CreditNoteAnswer>& answers = {}) {
        const db::Document d = sale(number);
        QtyByLine chosen;
        for (const db::DocumentLine& l : await(docs->linesOf(d.id)))
            if (pieces.contains(l.label)) chosen.insert(l.id, pieces.value(l.label) * 1000);
        try {
            return QStringLiteral("pays back %1").arg(
                await(docs->creditNoteForReturn(d.id, chosen, QStringLiteral("cash"), std::nullopt, false, byId(answers)))
                    .paidBack);
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        } catch (const CreditNoteQuestionException& e) {
            return asked(e);
        }
    }

    QString cancel(const QString& number, const QHash<QString, CreditNoteAnswer>& answers = {}) {
        try {
            await(docs->cancel(sale(number).id, std::nullopt, byId(answers)));
            return QStringLiteral("cancelled");
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        } catch (const CreditNoteQuestionException& e) {
            return asked(e);
        }
    }

    // Of the credit notes the return of `pieces` (a cancel when none) asks about, the numbers of those
    // the question says the sale is the last that can still hold.
    QStringList lastSaleOf(const QString& number, const QHash<QString, int64_t>& pieces = {}) {
        const db::Document d = sale(number);
        try {
            if (pieces.isEmpty()) {
                await(docs->cancel(d.id, std::nullopt));
            } else {
                QtyByLine chosen;
                for (const db::DocumentLine& l : await(docs->linesOf(d.id)))
                    if (pieces.contains(l.label)) chosen.insert(l.id, pieces.value(l.label) * 1000);
                await(docs->creditNoteForReturn(d.id, chosen, QStringLiteral("cash"), std::nullopt, false));
            }
        } catch (const CreditNoteQuestionException& e) {
            QStringList out;
            for (const CreditNoteGoods& c : e.creditNotes())
                if (e.lastSaleOf().contains(c.id)) out << c.number;
            return out;
        }
        ADD_FAILURE() << number.toStdString() << " asked nothing";
        return {};
    }

    // "asks about AV-2026-0003 (1 Coffee 48000)": the credit notes a question names, with their goods.
    static QString asked(const CreditNoteQuestionException& e) {
        QStringList notes;
        for (const CreditNoteGoods& c : e.creditNotes()) {
            QStringList goods;
            for (const CreditNoteGoods::Line& g : c.lines)
                goods << QStringLiteral("%1 %2 %3").arg(g.qty / 1000).arg(g.name).arg(g.unitPrice);
            notes << c.number + QStringLiteral(" (") + goods.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return QStringLiteral("asks about ") + notes.join(QStringLiteral(", "));
    }

    CreditNoteAnswers byId(const QHash<QString, CreditNoteAnswer>& byNumber) {
        CreditNoteAnswers out;
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) out.insert(creditNoteId(it.key()), it.value());
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> store;
    std::unique_ptr<DocumentService> docs;
};

}  // namespace vantrel::test
