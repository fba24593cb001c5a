#pragma once
// The live notices of one open store: recomputed whenever the active modules, products, stock,
// settings, batches, overdue invoices, pending cheques or restaurant payments change; never on a
// timer.
// Numbers issued on two PCs come from the settings, where replication keeps those it found;
// markHandled takes one off this PC's list (the paid-twice orders the same way). Returns two PCs
// made before they synced are read again whenever documents change.
//
//   NoticesModel& model = NoticesModel::of(scope);
//   model.notices().follow(this, [this](const std::vector<Notice>& list) { … });
//
// Sales on hold are counted while the module "pos" is active, from the source the program
// registers with setHeldSalesSource() (the till keeps them; the frame does not know the till).
// The update notice appears once the update check hands its result to setUpdateVersion().

#include <QFuture>
#include <QObject>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

#include "app/scope/observable.h"
#include "core/services/notices.h"

namespace vantrel {

class AppScope;

// How the notices gather the cases of returns: every credit note left to link to its sale (however
// many: one notice with their count, whose list the owner goes through), and the other cases (a
// notice of their own each while they are few, else one notice with their count).
enum class ReturnCaseGroup { Undecided, Others };
bool inReturnCaseGroup(const ReturnCase& c, ReturnCaseGroup group);
// The other cases told one notice each up to this many.
inline constexpr int ownReturnCaseNotices = 3;

// The group a notice counts ("returnCases:…"), none for any other notice.
std::optional<ReturnCaseGroup> returnCaseGroupOf(const Notice& notice);
// What a notice says in the language of `l` (noticeSentence, and the count of a group of cases).
QString noticeText(const Notice& notice, const L& l);

class NoticesModel : public QObject {
    Q_OBJECT
public:
    // Follows the sales on hold of `scope`: calls `count` now and whenever their number may have
    // changed, never after `context` is gone.
    using HeldSalesSource =
        std::function<void(AppScope* scope, QObject* context, std::function<void(int64_t count)> count)>;
    // Process-wide; models made afterwards count held sales through it.
    static void setHeldSalesSource(HeldSalesSource source);

    // The model of `scope`, made on first use and kept beside it.
    static NoticesModel& of(AppScope* scope);

    Observable<std::vector<Notice>>& notices() { return notices_; }
    // The version the update check found newer, when it has a download address; none otherwise
    // (no newer version, no address, no check or a failed one).
    void setUpdateVersion(const std::optional<QString>& version);
    // What the automatic backup's runner saw: a value no backup can carry, at `place`, is told
    // among the notices until a backup is saved (by any way: the setting `last_backup` moves on);
    // a run that went through takes it away.
    void setAutoBackupRefused(const BackupRefusal& place);
    void setAutoBackupSaved();
    // Marks a handleable notice handled on this PC; it leaves the list once the store says so. The
    // write, for the caller to look at (a store that cannot take it keeps the notice listed).
    QFuture<void> markHandled(const Notice& notice);
    // The return case a notice tells of, as the store found it; none for any other notice.
    std::optional<ReturnCase> returnCaseOf(const Notice& notice) const;
    // The cases of returns the notices tell of, but those marked handled on this PC, as the store
    // lists them (the credit notes left to link in the order they were made). One shared list, made
    // again only when the store's cases or the marks change.
    Observable<ReturnCases>& returnCases() { return returnCases_; }
    // The write that settles case `c` on this PC (its credit note linked to a sale, or the case
    // marked handled), given back for the caller to continue: once it is stored the case leaves
    // returnCases() and the count at once, whichever list, dialog or notice asked, and stays out
    // until the store's list, read again, no longer holds it (at tens of thousands of cases that read
    // takes seconds on a busy PC, and a list opened meanwhile would offer the case again).
    QFuture<void> settleHere(const ReturnCase& c, QFuture<void> write);
    // The same for the credit notes of no sale `write` ties to sales (the ids it gives): each one's
    // case of a credit note to link is settled here once it is done. Gives what `write` gave.
    QFuture<QStringList> settleTiedHere(QFuture<QStringList> write);

private:
    explicit NoticesModel(AppScope* scope);
    void watchBatches();
    void watchPaidTwice();
    void recompute();
    // The cases of `found` neither marked handled (`marks`) nor settled here, and the cases settled
    // here that `found` still holds (the others are the store's to tell again); `shown` itself when
    // they are the same cases.
    struct Unhandled {
        ReturnCases cases;
        QHash<QString, QString> settledHere;
    };
    static Unhandled unhandledOf(const ReturnCases& found, const std::optional<QString>& marks,
                                 QHash<QString, QString> settledHere, const ReturnCases& shown);
    // unhandled_ made again from foundCases_ and `marks` on the thread pool.
    void readUnhandled(const std::optional<QString>& marks);
    // The cases settled here (settledHere_ grown) left out of the notices and the lists at once.
    void leaveOutSettledHere();
    // From this many cases found and settled here, unhandled_ is made off the screen's thread.
    static constexpr qsizetype kUnhandledOffThread = 2000;

    AppScope* scope_;
    Observable<std::vector<Notice>> notices_;
    Observable<ReturnCases> returnCases_;
    QObject* batchWatch_ = nullptr;
    QObject* paidTwiceWatch_ = nullptr;
    std::vector<PaidTwice> paidTwice_;
    ReturnCases foundCases_;  // as the store found them, handled ones included
    // Those of foundCases_ not marked handled, given the marks' stored text: kept while neither
    // changes (the notices are counted again at every sale).
    ReturnCases unhandled_;
    std::optional<QString> unhandledMarks_;
    bool unhandledStale_ = true;
    int unhandledRun_ = 0;  // the latest making of unhandled_: an earlier one's answer is dropped
    // The cases settled here that the store's last list still held, by key; with each, what finds
    // it among thousands without keying every case.
    QHash<QString, QString> settledHere_;  // key -> its first credit note (its sale when none)
    int64_t expiring_ = 0;
    int64_t overdue_ = 0;
    int64_t cheques_ = 0;
    std::optional<QString> updateVersion_;
    std::optional<int64_t> held_;
    std::optional<BackupRefusal> backupRefused_;
    std::optional<QString> lastBackupAtRefusal_;  // `last_backup` when the refusal was told
};

}  // namespace vantrel
