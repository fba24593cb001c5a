/*
 * Turns counts and cases into a list of notices, and each notice into a sentence. buildNotices
 * goes through the counts in a fixed order and gives each notice a key of kind, colon and value,
 * with arguments where the sentence must name more. The noticeSentence overloads read key and
 * arguments back and choose the words in the language of `l`. A return case travels as a flat list
 * of strings, written by returnCaseArgs and read by returnCaseOfArgs, so those two must change
 * together. No state is kept between calls, and the current time comes in as a parameter.
 */
#include "core/services/notices.h"

#include "core/money/money_text.h"
#include "core/services/pharmacy_service.h"
#include "l10n/assist_texts.h"
#include "l10n/data_settings_texts.h"
#include "l10n/restaurant_texts.h"
#include "l10n/stored_value_texts.h"

namespace vantrel {

namespace {

QString count(int64_t n) { return QString::number(n); }

// What parts a notice's arguments of a return case are kept in: the groups of numbers each
// stand between two of these (never a document's number).
const QString kGroup = QStringLiteral("|");

}  // namespace

// The first string is a tag that returnCaseOfArgs branches on, the second a credit note's or
// sale's number. A cancelled sale S1 with credit notes C1 and C2 gives "cancelled", S1, C1, C2.
QStringList returnCaseArgs(const ReturnCase& r) {
    switch (r.kind) {
    // An empty group still leaves its separator, so the groups keep their places: C1 with
    // candidate S1, nothing spent, S2 cancelled and a total of 3 gives "unknown", C1, S1, |, |,
    // S2, |, 3.
    case ReturnCase::Kind::UndecidedCreditNote:
        // Its number, the sales that can still hold it, then those that gave its goods back or
        // were cancelled under it, and how many could hold it in all.
        return QStringList{QStringLiteral("unknown"), r.creditNotes.value(0)} + r.candidateSales + QStringList{kGroup} +
               r.spentSales + QStringList{kGroup} + r.cancelledSales +
               QStringList{kGroup, QString::number(r.candidateSalesTotal)};
    case ReturnCase::Kind::PaidBackTwice:
        // Answered sales win over the "second" form, and the sale number and earlier credit notes
        // are then not carried.
        if (!r.answeredSales.isEmpty())
            return QStringList{QStringLiteral("answered"), r.creditNotes.value(0)} + r.answeredSales;
        // The fourth string is written even when empty, so that the earlier credit notes start at
        // index 4. Of the cancelled sales only whether there are any is kept.
        return QStringList{QStringLiteral("second"), r.creditNotes.value(0), r.saleNumber,
                           r.cancelledSales.isEmpty() ? QString() : QStringLiteral("cancelled")} +
               r.earlierCreditNotes;
    case ReturnCase::Kind::SaleCancelled:
        return QStringList{QStringLiteral("cancelled"), r.saleNumber} + r.creditNotes;
    case ReturnCase::Kind::ReturnedTwice:
        return QStringList{r.onSeveralPcs ? QStringLiteral("twice") : QStringLiteral("twiceOnePc"), r.saleNumber} +
               r.creditNotes;
    case ReturnCase::Kind::RefundedTooMuch:
        break;
    }
    return QStringList{QStringLiteral("beyond"), r.saleNumber} + r.creditNotes;
}

// None when the list is too short for its tag. Fields that the tag's form does not carry keep
// their defaults.
std::optional<ReturnCase> returnCaseOfArgs(const QStringList& args) {
    if (args.size() < 2) return std::nullopt;
    const QString& kind = args[0];
    ReturnCase told;
    if (kind == QLatin1String("unknown")) {
        told.kind = ReturnCase::Kind::UndecidedCreditNote;
        told.creditNotes = QStringList{args[1]};
        // The groups after the number; a notice of an earlier form holds the sales alone.
        std::vector<QStringList> groups(1);
        // S1, S2, |, |, S3, |, 5 splits into (S1, S2), (), (S3) and (5).
        for (qsizetype i = 2; i < args.size(); ++i) {
            if (args[i] == kGroup) groups.emplace_back();
            else groups.back() << args[i];
        }
        told.candidateSales = groups[0];
        if (groups.size() > 1) told.spentSales = groups[1];
        if (groups.size() > 2) told.cancelledSales = groups[2];
        // 0 when the total is absent or not a number.
        told.candidateSalesTotal = groups.size() > 3 ? groups[3].value(0).toInt() : 0;
        return told;
    }
    if (kind == QLatin1String("answered")) {
        told.kind = ReturnCase::Kind::PaidBackTwice;
        told.creditNotes = QStringList{args[1]};
        told.answeredSales = args.mid(2);
        return told;
    }
    if (kind == QLatin1String("second")) {
        if (args.size() < 4) return std::nullopt;
        told.kind = ReturnCase::Kind::PaidBackTwice;
        told.creditNotes = QStringList{args[1]};
        told.saleNumber = args[2];
        // The sale's own number goes into one of the two lists, chosen by the flag at index 3.
        if (!args[3].isEmpty()) told.cancelledSales = QStringList{args[2]};
        else told.spentSales = QStringList{args[2]};
        told.earlierCreditNotes = args.mid(4);
        return told;
    }
    if (args.size() < 3) return std::nullopt;
    // "beyond" and any tag not named here are read as RefundedTooMuch.
    told.kind = kind == QLatin1String("cancelled") ? ReturnCase::Kind::SaleCancelled
                : kind == QLatin1String("twice") || kind == QLatin1String("twiceOnePc")
                    ? ReturnCase::Kind::ReturnedTwice
                    : ReturnCase::Kind::RefundedTooMuch;
    // Only "twiceOnePc" clears the flag; "cancelled" and "beyond" do not carry it and come back
    // with true.
    told.onSeveralPcs = kind != QLatin1String("twiceOnePc");
    told.saleNumber = args[1];
    told.creditNotes = args.mid(2);
    return told;
}

// The order of the blocks is the order of the list. A key holds its count, so 3 and then 4
// products low on stock give two different keys.
std::vector<Notice> buildNotices(const QStringList& activeModules, const NoticeCounts& c) {
    std::vector<Notice> out;
    const auto active = [&](const char* id) { return activeModules.contains(QLatin1String(id)); };
    for (const NumberClash& clash : c.numberClashes) {
        if (clash.handled) continue;
        QStringList args{clash.number};
        // Amounts are kept as plain integers and formatted only when the sentence is made.
        for (int64_t amount : clash.amounts) args << QString::number(amount);
        out.push_back({QStringLiteral("receipt_long"), QStringLiteral("numberClash:") + clash.number,
                       active("sales") ? QStringLiteral("/sales") : QStringLiteral("/pos"), true, args, true});
    }
    if (active("tables")) {
        const QString route = active("sales") ? QStringLiteral("/sales") : QStringLiteral("/tables");
        for (const PaidTwice& p : c.paidTwice) {
            // How the floor names the order, kept as words that the sentence puts in its language.
            const QString place = p.kind == db::orderKinds::delivery ? QStringLiteral("delivery")
                                  : !p.tableId                       ? QStringLiteral("takeAway")
                                  : p.tableName                      ? QStringLiteral("table")
                                                                     : QStringLiteral("gone");
            const QString name = p.kind == db::orderKinds::delivery ? p.customerName.value_or(QString())
                                                                    : p.tableName.value_or(QString());
            // The name keeps its place even when empty, so the receipts start at index 2, where
            // noticeSentence takes them from.
            out.push_back({QStringLiteral("payments"), QStringLiteral("paidTwice:") + p.receipts.join(QLatin1Char(',')),
                           route, true, QStringList{place, name} + p.receipts, true});
        }
    }
    for (const ReturnCase& r : c.returnCases) {
        out.push_back({QStringLiteral("receipt_long"), QStringLiteral("returnCase:") + returnCaseKey(r),
                       active("sales") ? QStringLiteral("/sales") : QStringLiteral("/pos"), true,
                       returnCaseArgs(r), true});
    }
    if (c.lowStock > 0)
        out.push_back({QStringLiteral("inventory"), QStringLiteral("lowStock:") + count(c.lowStock),
                       QStringLiteral("/products"), true});
    if (active("expiry") && c.expiring > 0)
        out.push_back({QStringLiteral("event_busy"), QStringLiteral("expiring:") + count(c.expiring),
                       QStringLiteral("/expiry"), true});
    if (active("sales") && c.overdue > 0)
        out.push_back({QStringLiteral("receipt_long"), QStringLiteral("overdue:") + count(c.overdue),
                       QStringLiteral("/sales"), true});
    if (c.cheques > 0)
        out.push_back({QStringLiteral("payments"), QStringLiteral("cheques:") + count(c.cheques),
                       QStringLiteral("/cash"), false});
    // No value and 0 both give no notice.
    if (active("pos") && c.held && *c.held > 0)
        out.push_back({QStringLiteral("pause_circle"), QStringLiteral("held:") + count(*c.held),
                       QStringLiteral("/pos"), false});
    if (const auto& r = c.backupRefused) {
        // One notice per place: a later attempt failing on the same value says nothing new.
        const QString row = QString::number(r->row);
        out.push_back({QStringLiteral("backup"),
                       QStringLiteral("backupRefused:") + r->table + QLatin1Char('/') + row + QLatin1Char('/') + r->column,
                       QStringLiteral("/settings"), true, QStringList{r->table, row, r->column}});
    }
    // Without products there is no reminder. An age of 6 days gives none, 7 gives one, 14 makes it
    // urgent; no known backup is urgent at once and is written as -1.
    if (c.hasProducts && (!c.backupAgeDays || *c.backupAgeDays > 6)) {
        const bool urgent = !c.backupAgeDays || *c.backupAgeDays > 13;
        out.push_back({QStringLiteral("backup"), QStringLiteral("backup:") + count(c.backupAgeDays.value_or(-1)),
                       QStringLiteral("/settings"), urgent});
    }
    if (c.updateVersion)
        out.push_back({QStringLiteral("system_update"), QStringLiteral("update:") + *c.updateVersion,
                       QStringLiteral("/settings"), false});
    return out;
}

// A batch with 30 days left counts, one with 31 does not.
int64_t expiringCount(const std::vector<BatchStatus>& batches) {
    int64_t n = 0;
    for (const BatchStatus& b : batches)
        if (b.daysLeft < 31) ++n;
    return n;
}

// The limit itself is excluded: a cheque due exactly 72 hours from now is not counted yet.
int64_t chequesSoonCount(const std::vector<db::Payment>& pendingCheques, const QDateTime& now) {
    const QDateTime limit = now.addSecs(72 * 3600);
    int64_t n = 0;
    for (const db::Payment& p : pendingCheques)
        if (!p.dueDate || *p.dueDate < limit) ++n;
    return n;
}

std::optional<int64_t> backupAgeDays(const std::optional<QString>& lastBackup, const QDateTime& now) {
    if (!lastBackup) return std::nullopt;
    // Written as local time without a zone; a text with a zone or offset is read with it.
    const QDateTime at = QDateTime::fromString(lastBackup->trimmed(), Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    // 47 hours give 1 day. A backup time ahead of `now` gives 0 or a negative age, which
    // buildNotices does not report.
    return at.secsTo(now) / 86400;
}

// Each kind with arguments is checked for enough of them before they are indexed; otherwise the
// sentence is made from the key alone.
QString noticeSentence(const Notice& notice, const L& l) {
    if (notice.key.startsWith(QLatin1String("numberClash:")) && notice.args.size() > 1) {
        QStringList amounts;
        for (qsizetype i = 1; i < notice.args.size(); ++i) amounts << formatMoney(notice.args[i].toLongLong());
        return texts::numberClash(l, notice.args[0], amounts);
    }
    if (notice.key.startsWith(QLatin1String("paidTwice:")) && notice.args.size() >= 4) {
        const QString& place = notice.args[0];
        const QString& name = notice.args[1];
        const QString title = place == QLatin1String("delivery") ? l(texts::rest::delivery) + QStringLiteral(" · ") + name
                              : place == QLatin1String("takeAway") ? l(texts::rest::takeAway)
                              : place == QLatin1String("table")    ? name
                                                                   : QString(QChar(0x2014));
        return texts::rest::paidTwice(l, title, notice.args.mid(2));
    }
    // Arguments that cannot be read back fall through to the key overload, which knows no such
    // kind and returns the key itself.
    if (notice.key.startsWith(QLatin1String("returnCase:")))
        if (const std::optional<ReturnCase> told = returnCaseOfArgs(notice.args))
            return returnCaseSentence(*told, l);
    if (notice.key.startsWith(QLatin1String("backupRefused:")) && notice.args.size() == 3)
        return texts::backupStoreValueRefused(
            l, texts::storedPlace(l, notice.args[0], notice.args[1].toLongLong(), notice.args[2]));
    return noticeSentence(notice.key, l);
}

QString noticeSentence(const QString& key, const L& l) {
    // "lowStock:3" splits into "lowStock" and 3.
    const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
    // A key without a colon must give an empty kind: left(-1) would return the whole key, and a
    // bare "lowStock" would pass as a kind.
    const QString kind = key.left(qMax<qsizetype>(colon, 0));
    const QString value = colon < 0 ? QString() : key.mid(colon + 1);
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    const QString number = isolate(QString::number(ok ? n : 0));
    if (kind == QLatin1String("lowStock")) return number + l(texts::noticeLowStock);
    if (kind == QLatin1String("expiring")) return number + l(texts::noticeExpiring);
    if (kind == QLatin1String("overdue")) return number + l(texts::noticeOverdue);
    if (kind == QLatin1String("cheques")) return number + l(texts::noticeCheques);
    if (kind == QLatin1String("held")) return number + l(texts::noticeHeld);
    // The version stays text, since one such as "1.2.0" does not parse as an integer.
    if (kind == QLatin1String("update"))
        return l(texts::newVersionPrefix) + isolate(value) + l(texts::newVersionSuffix);
    // "backup:-1" and a value that is not a number both read as never backed up.
    if (kind == QLatin1String("backup"))
        return ok && n >= 0 ? number + l(texts::noticeBackupDays) : l(texts::noticeBackupNever);
    return key;
}

}  // namespace vantrel
