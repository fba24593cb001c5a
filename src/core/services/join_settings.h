#pragma once
// The settings that joining the shop's main PC or the relay writes (role, address, pairing code,
// shop code, this PC's letter), as a PC held them before: a join that did not go through and is
// cancelled puts them back, so that the PC is joined to nothing and makes a shop of its own.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

namespace db {
class Session;
}

// Each key with its value, none for a key the store did not hold.
using HeldSettings = std::vector<std::pair<QString, std::optional<QString>>>;

// Every key either way of joining writes.
const QStringList& joinSettingKeys();

HeldSettings heldSettingsIn(db::Session& s, const QStringList& keys);
// Writes each key back as it was held, taking away those that were absent.
void putBackSettingsIn(db::Session& s, const HeldSettings& held);

}  // namespace vantrel
