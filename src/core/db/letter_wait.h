#pragma once
// A PC that waits for its number letter from its shop issues no number and changes no drawer.
//
// Each PC of a shop numbers in series of its own: the main PC without a letter, every other PC
// under the letter the main PC gave it. A store made from a file another PC of a shop wrote holds
// that shop's data and its numbers, but no letter of its own: numbering there before the main PC
// gave this PC its letter issues the shop's numbers again (the main PC's, or the letter of the
// PC that wrote the file), and changing a drawer there changes the shop's drawer as it stood when
// the file was made. The same holds for a PC that chose to connect to a main PC without a letter:
// until the main PC answers, it has none; and for a PC that joined a shop online without one,
// until its first sync with the shop settled it.
//
// A letter typed or wished for is only asked (kLetterAskedKey): a PC numbers under the letter it
// holds, or under none while it waits, until the main PC (or the relay's first sync) settled it.
//
// So such a PC waits: Session::nextNumber, the cash register's writes and every cash payment
// (the drawer counts each in its hours, whichever PC wrote it) refuse with LetterWaitException
// until the wait ends. What it reads, prints and reports is as before.

#include <QString>

#include <stdexcept>

namespace vantrel::db {

class Session;

// The settings that say why a PC waits.
// A store made from a file that a PC of a shop wrote (one with a sync role, a letter or the
// shop's letters), not yet given its letter: its value is the device id of the PC that wrote it.
inline constexpr char kShopCopyKey[] = "shop_copy";
// The letter a PC asks the main PC for at its next exchange (or, online, its first sync settles),
// never numbered under before it was given.
inline constexpr char kLetterAskedKey[] = "letter_asked";
// The shop's letters: "number_letter_C" holds the device id of the PC that was given C.
inline constexpr char kShopLetterPrefix[] = "number_letter_";

enum class LetterWait {
    None,
    // A copy of a shop's PC that has not joined the shop yet.
    ShopCopy,
    // A PC connecting to the main PC without a letter: the main PC gives it one when it answers.
    // A copy that asked to connect waits the same way.
    MainPcLetter,
    // A PC that joined a shop online without a letter: its first sync with the shop settles the
    // one it asked for (no main PC answers there).
    OnlineLetter,
};

// Why a PC with these settings waits. `role` is `sync_role`, `letter` `number_suffix`,
// `shopCopy` whether `shop_copy` is present, `letterAsked` whether `letter_asked` is. The main PC
// never waits: it numbers without a letter and gives the others theirs (a copy made the main PC,
// to replace one, numbers as the main PC).
LetterWait letterWaitOf(const QString& role, const QString& letter, bool shopCopy, bool letterAsked = false);
LetterWait letterWaitIn(Session& s);

// The refusal of a number or a drawer change while this PC waits for its letter.
class LetterWaitException : public std::runtime_error {
public:
    explicit LetterWaitException(LetterWait why);
    LetterWait why() const { return why_; }

private:
    LetterWait why_;
};

// Throws LetterWaitException when this PC waits for its letter; nothing is written then.
void refuseWhileLetterWaitIn(Session& s);
// The same for a payment of `method` written or undone: only cash is in a drawer.
void refuseCashWhileLetterWaitIn(Session& s, const QString& method);

// At every opening: a store an earlier release left numbering under a letter it wrote on its own
// (a client or online PC whose letter no sync ever settled: no cursor of an exchange, and the
// shop's letters do not name it for it) asks for that letter instead, and waits for it as a PC
// connecting without one does. Releases before this one wrote the letter typed, or B, at once.
void askForAnUnsettledLetterIn(Session& s);

}  // namespace vantrel::db
