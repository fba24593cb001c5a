#pragma once
// This PC's letter in its document numbers (setting `number_suffix`: "TK" and "B" give
// TKB-2026-0001). Each PC counts its own numbers, so two PCs of one shop numbering under the same
// letter issue the same numbers.
//
// On the local network the main PC hands each client its letter: a client's exchange carries its
// device id and the letter it asks for, and the main PC, which serves one exchange at a time,
// gives that letter when no other device of the shop holds it, otherwise the first free one. The
// shop's letters are kept with their devices in shared settings ("number_letter_C" = the device
// id), so that they travel with the other rows and a new main PC or a restore knows them.
//
// Without a main PC answering (the relay), a client PC whose letter another device already
// numbers with moves to a free letter, as long as it has issued nothing under that letter itself:
// after that, its own numbers would change series halfway.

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
    // a PC that replicates as a client ("device" or "cloud") and has a device id: when documents or
    // repair jobs of another device carry this PC's letter and this PC has not numbered anything
    // under it yet, stores the first free letter. Gives the change made, or none.
    QFuture<std::optional<LetterChange>> keepApart();
    static std::optional<LetterChange> keepApartIn(db::Session& s);

    // Whether a document or repair job numbered under `letter` ("" for none) was issued by a
    // device other than `deviceId` (deleted and cancelled ones too: their numbers were issued).
    static bool usedByOthers(db::Session& s, const QString& letter, const QString& deviceId);
    // The first letter of B to Z, then A, then AA to ZZ, that no other device numbers under nor
    // holds among the shop's letters.
    static std::optional<QString> firstFree(db::Session& s, const QString& deviceId);

    // The shop's letters with the device holding each, as this store knows them.
    static QHash<QString, QString> holdersIn(db::Session& s);
    // The setting that keeps which device holds `letter`.
    static QString holderKey(const QString& letter);

    // The main PC's answer to a client `deviceId` asking for `asked`: `asked` when it is a usable
    // letter that neither another device of the shop holds, nor the main PC numbers under, nor
    // another device's numbers carry; otherwise a letter the client already holds and that is
    // still free, otherwise the first free one. The letter given is recorded as the client's.
    // Gives `asked` unchanged when no letter is free (and records nothing).
    static QString grantIn(db::Session& s, const QString& deviceId, const QString& asked);
    // On the client, in the transaction that applies the main PC's answer: stores the letter it
    // was given, so that nothing is numbered under the old one, and keeps the change to be told.
    static void takeGrantIn(db::Session& s, const QString& given);
    // Stores `to` as this PC's letter and keeps the change to be told (by keepApart).
    static void moveIn(db::Session& s, const QString& to);

private:
    db::AppDatabase& db_;
};

}  // namespace vantrel
