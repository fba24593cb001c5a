#pragma once
// This PC's letter in its document numbers (setting `number_suffix`: "TK" and "B" give
// TKB-2026-0001). Each PC counts its own numbers, so two PCs of one shop numbering under the same
// letter issue the same numbers. A client PC whose letter another device of the shop already
// numbers with moves to a free letter, as long as it has issued nothing under that letter itself:
// after that, its own numbers would change series halfway.

#include <QFuture>
#include <QString>

#include <optional>

namespace vantrel {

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

    // In one transaction, on a PC that replicates as a client ("device" or "cloud") and has a
    // device id: when documents or repair jobs of another device carry this PC's letter and this
    // PC has not numbered anything under it yet, stores the first free letter. Gives the change
    // made, or none.
    QFuture<std::optional<LetterChange>> keepApart();
    static std::optional<LetterChange> keepApartIn(db::Session& s);

    // Whether a document or repair job numbered under `letter` ("" for none) was issued by a
    // device other than `deviceId` (deleted and cancelled ones too: their numbers were issued).
    static bool usedByOthers(db::Session& s, const QString& letter, const QString& deviceId);
    // The first letter of B to Z, then A, then AA to ZZ, that no other device numbers under.
    static std::optional<QString> firstFree(db::Session& s, const QString& deviceId);

private:
    db::AppDatabase& db_;
};

}  // namespace vantrel
