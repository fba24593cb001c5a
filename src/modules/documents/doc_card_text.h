#pragma once
// What one card of a documents list says: the party's name, the status pill, and the kind,
// number and date line. Kept apart from the painting so each wording is one function.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

#include "core/db/tables/documents.h"
#include "l10n/l10n.h"

namespace vantrel {

// Party id → name, customers and suppliers together.
using PartyNames = QHash<QString, QString>;

// The name a card shows: "Walk-in customer" without a party, "—" for a party in neither list
// (a deleted one), else its name.
QString docCardTitle(const L& l, const db::Document& document, const PartyNames& names);
// The name handed on when the card is opened: none without a party or for an unknown one.
std::optional<QString> docPartyName(const db::Document& document, const PartyNames& names);
// `kindLabel` · number · date and time.
QString docCardLine(const L& l, const db::Document& document);
// A moment in local time, with the month's short name: "Mar 5, 2026 14:30", "5 mars 2026 14:30",
// "5 مارس 2026 14:30". One fixed pattern per language, so a list reads the same on every PC.
QString docDateTime(const L& l, const QDateTime& moment);

}  // namespace vantrel
