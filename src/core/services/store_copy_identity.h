#pragma once
// A store made from a store file (one brought from another PC, or a copy of one of this PC's) is
// this PC's own store: it holds the shop's data, never the identity of the PC that wrote the file.
//
// Two PCs that share a device id, a number letter or a place in a shop's exchange cannot be told
// apart: they issue the same numbers, which the letters' rule never moves apart (it reads the
// device ids), and a copy of the main PC answers the network as a second main PC, handing out the
// same letters. So the copy keeps its data, its users and their PINs, and the settings every PC of
// the shop shares, and drops what made the PC that wrote it a member of the shop: its device id
// (a new one is made), its number letter and the counters of every letter (a letter's counter
// tells that this PC numbered under it), its part in the exchange (role, main PC's address, pairing
// and shop codes, every cursor and mark) and the shop's list of letters. It works alone; to be one
// of the shop's PCs it joins as any new PC does.
//
// A copy of a file that a PC of a shop wrote (one that replicated, had a letter or knew the shop's
// letters) holds that shop's data, not a shop of its own: its numbers are the shop's numbers and
// its open drawer the shop's drawer as they stood when the file was made. Numbering there without
// a letter would issue the main PC's numbers again, and a drawer closed there would close the
// shop's. Such a copy is marked (`shop_copy`, this PC's own, never sent to another PC) and waits
// for its letter (core/db/letter_wait.h): it issues no number and changes no drawer until the
// shop's main PC gave it its letter (or, through the relay, until its first sync settled one), or
// until it is made the main PC itself, which numbers without a letter. A single PC's store copied
// onto a new PC is no shop's: it works at once. So is a main PC's that never had a client (a main
// PC whose disk died, brought back from its file on a new PC): no other PC numbers in its data,
// and no PC of a shop waits for it.
//
// Printers, the automatic backup's folder and the look stay: they say how this store is used, not
// who it is in a shop.

#include <QString>

#include <functional>

namespace vantrel::db {
class Session;
}

namespace vantrel {

// In one transaction of the caller's store, opened at this version's schema (an older file is
// upgraded by its opening first). The next number of a series follows the highest one the data
// holds in it: a number already issued by the PC that wrote the file is never issued again.
void makeThisPcsOwnStoreIn(db::Session& s);

// Whether the data of the store `s` holds, as the PC that wrote it left it, is a shop's rather
// than a single PC's: the writer numbered under a letter, waited for one, was a copy of a shop's
// PC or a client of a main PC (its local settings, given by `writers`), or the data shows other
// PCs of a shop: the shop's letters (a main PC that gave one to a client) or numbers issued under
// a letter. A main PC that never had a client, or the first PC of an online shop that no other PC
// joined, holds a single PC's data. Read from the settings and the number indexes alone.
bool holdsAShopsDataIn(db::Session& s, const std::function<QString(const QString&)>& writers);

// Makes this PC the shop's main PC in place of the one that wrote its data, in the caller's
// transaction: it takes the main PC's role and stops waiting for a letter (a copy of a shop's PC,
// or a PC that asked the main PC for one), so that it numbers as the main PC from now on. Only
// once the user said the old main PC is no longer used: two main PCs issue the same numbers. A
// pairing code is made when it has none.
void takeOverAsTheMainPcIn(db::Session& s);

}  // namespace vantrel
