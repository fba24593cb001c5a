#pragma once
// This PC's letter in its document numbers (setting `number_suffix`: "TK" and "B" give
// TKB-2026-0001). Each PC counts its own numbers, so two PCs of one shop numbering under the same
// letter issue the same numbers.
//
// On the local network the main PC hands each client its letter: a client's exchange carries its
// device id and the letter it asks for, and the main PC, which serves one exchange at a time,
// gives that letter when it is free for that client, otherwise the first free one. The shop's
// letters are kept with their devices in shared settings ("number_letter_C" = the device id), so
// that they travel with the other rows and a new main PC or a restore knows them.
//
// Without a main PC answering (the relay), a client PC whose letter another device numbered under
// first moves to a free letter: at once when it has issued nothing under it yet, or once the two
// series met in a number issued twice (numberersIn below states the one rule both ways follow).

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel {

// The prefixes of the documents' series ("TK", "FA", …); the repair jobs number under
// db::jobNumberPrefix.
const QStringList& documentPrefixes();

namespace db {
class AppDatabase;
class Session;
}  // namespace db

struct LetterChange {
    QString from;  // may be empty: numbers without a letter
    QString to;
    bool operator==(const LetterChange&) const = default;
};

class DeviceLetterService {
public:
    explicit DeviceLetterService(db::AppDatabase& db) : db_(db) {}

    // In one transaction: a letter change made meanwhile by a sync (given by the main PC, or moved
    // away from a number two devices issued) is handed over once, to be told to the user. Then, on
    // a PC that replicates as a client ("device" or "cloud") and has a device id: when this PC has
    // not numbered anything under its letter yet and the letter is not free for it by the rule
    // below (another device numbers under it, or the shop's letters name another device), stores
    // the first free letter. Gives the change made, or none.
    // Run after each sync that went through. Through the relay, where no main PC gives letters
    // (and from a main PC of an older version, which gives none), a copy of a shop's PC has its
    // letter once this has settled it (core/db/letter_wait.h).
    QFuture<std::optional<LetterChange>> keepApart();
    static std::optional<LetterChange> keepApartIn(db::Session& s);

    // The one rule of the shop's letters, which the main PC handing them out and every PC meeting
    // another's numbers follow alike: a letter that numbers carry belongs to the device that
    // numbered under it first (its earliest document or repair job of one of the letter's series,
    // deleted ones too, by `created_at`, then the lower device id: the same on every PC that holds
    // the rows); a letter no number carries yet belongs to the device the shop's letters name.
    // Comparing each device's first number, not number by number, settles two PCs that issued
    // their numbers in turns: exactly one of them keeps the letter.
    //
    // The devices whose documents or repair jobs carry a number under `letter` ("" for none),
    // the one that numbered first first.
    static QStringList numberersIn(db::Session& s, const QString& letter);
    // The first of numberersIn (the device that keeps `letter`), none when no number carries it.
    // Read from the first entries of each series' index, so that the main PC can settle a letter
    // at every exchange of every client, however many numbers the letter holds.
    static std::optional<QString> keeperIn(db::Session& s, const QString& letter);
    // The `skip`+1-th letter of B to Z, then A, then AA to ZZ, that is free for `deviceId` by the
    // rule above.
    static std::optional<QString> firstFree(db::Session& s, const QString& deviceId, int skip = 0);
    // On a PC other than the main PC, once the rows of another PC are in: when another device
    // keeps the letter this PC numbers with, moves to a free letter (the devices leaving one letter
    // together each take a different one, in the order of their first numbers) and keeps the
    // change to be told (keepApart, which hands it over, also records the letter as this PC's
    // among the shop's letters when it replicates through the relay). Gives the letter moved to,
    // or none.
    static std::optional<QString> giveWayIn(db::Session& s);

    // The shop's letters with the device holding each, as this store knows them.
    static QHash<QString, QString> holdersIn(db::Session& s);
    // The setting that keeps which device holds `letter`.
    static QString holderKey(const QString& letter);

    // The main PC's answer to a client `deviceId` asking for `asked`: `asked` when it is a usable
    // letter that is free for the client by the rule above and is not the main PC's own letter;
    // otherwise a letter the client already holds and that is still free, otherwise the first free
    // one. The letter given is recorded as the client's. Gives `asked` unchanged when no letter is
    // free (and records nothing).
    static QString grantIn(db::Session& s, const QString& deviceId, const QString& asked);
    // On the client, in the transaction that applies the main PC's answer: stores the letter it
    // was given, so that nothing is numbered under the old one, and keeps the change to be told.
    // This PC then has its letter from the shop: a copy of a shop's PC, or a PC that asked for
    // its first letter, no longer waits for one (core/db/letter_wait.h).
    static void takeGrantIn(db::Session& s, const QString& given);
    // Stores `to` as this PC's letter and keeps the change to be told (by keepApart).
    static void moveIn(db::Session& s, const QString& to);

private:
    // keepApartIn's look at the letter, without the end of a copy's wait.
    static std::optional<LetterChange> settleIn(db::Session& s);

    db::AppDatabase& db_;
};

}  // namespace vantrel
