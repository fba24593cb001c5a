#pragma once
// A PC that waits for its number letter from its shop issues no number and changes no drawer.
//
// Each PC of a shop numbers in series of its own: the main PC without a letter, every other PC
// under the letter the main PC gave it. A store made from a file another PC of a shop wrote holds
// that shop's data and its numbers, but no letter of its own: numbering there before the main PC
// gave this PC its letter issues the shop's numbers again (the main PC's, or the letter of the
// PC that wrote the file), and changing a drawer there changes the shop's drawer as it stood when
// the file was made. The same holds for a PC that chose to connect to a main PC without a letter:
// until the main PC answers, it has none.
//
// So such a PC waits: Session::nextNumber and the cash register's writes refuse with
// LetterWaitException until the wait ends. What it reads, prints and reports is as before.

#include <QString>

#include <stdexcept>

namespace vantrel::db {

class Session;

// The settings that say why a PC waits.
// A store made from a file that a PC of a shop wrote (one with a sync role, a letter or the
// shop's letters), not yet given its letter: its value is the device id of the PC that wrote it.
inline constexpr char kShopCopyKey[] = "shop_copy";
// The letter a PC without one asks the main PC for at its next exchange (never numbered under).
inline constexpr char kLetterAskedKey[] = "letter_asked";

enum class LetterWait {
    None,
    // A copy of a shop's PC that has not joined the shop yet.
    ShopCopy,
    // A PC connecting to the main PC without a letter: the main PC gives it one when it answers.
    MainPcLetter,
};

// Why a PC with these settings waits. `role` is `sync_role`, `letter` `number_suffix`,
// `shopCopy` whether `shop_copy` is present. The main PC never waits: it numbers without a letter
// and gives the others theirs (a copy made the main PC, to replace one, numbers as the main PC).
LetterWait letterWaitOf(const QString& role, const QString& letter, bool shopCopy);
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

}  // namespace vantrel::db
