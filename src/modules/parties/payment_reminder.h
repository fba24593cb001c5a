#pragma once
// The WhatsApp payment reminder: the message in the interface language and the click-to-chat
// link that carries it. The link is the configured base, "/", the digits of the customer's number
// and "?text=" with the message encoded as a URI component: nothing typed by a user reaches the
// link's host or path.

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

#include "core/db/tables/parties.h"
#include "l10n/l10n.h"

namespace vantrel {

// The click-to-chat base chosen when the program was built (VANTREL_WHATSAPP_BASE); empty: not
// configured, and no reminder is offered.
QString whatsappBase();

// "Hello <name>, a friendly reminder from <company>: your balance is <amount>. Thank you!" in the
// language of `l`.
QString reminderMessage(const L& l, const QString& name, const QString& company, int64_t balance);

// The link, or none when the base is empty or not an https/http address, or the phone gives no
// number.
std::optional<QUrl> reminderUrl(const QString& base, const std::optional<QString>& phone, const QString& message);

// Whether the details sheet offers the reminder: a customer who owes (balance above 0) with a
// number WhatsApp can take, under a configured base.
bool offersReminder(const QString& base, const db::Party& party, int64_t balance);

}  // namespace vantrel
