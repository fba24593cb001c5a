/*
 * Turns a document and the party names into the wording of a list card. A null and an empty party
 * id count alike, as no party. For both that case and an unknown id the title has a substitute
 * text, while the name handed on is null.
 */
#include "modules/documents/doc_card_text.h"

#include <QLocale>

#include "core/display/date_locale.h"
#include "core/print/doc_kind.h"
#include "l10n/pos_texts.h"

namespace vantrel {

QString docCardTitle(const L& l, const db::Document& document, const PartyNames& names) {
    if (!document.partyId || document.partyId->isEmpty()) return l(texts::walkInCustomer);
    const auto it = names.constFind(*document.partyId);
    return it == names.constEnd() ? QStringLiteral("—") : *it;
}

std::optional<QString> docPartyName(const db::Document& document, const PartyNames& names) {
    if (!document.partyId || document.partyId->isEmpty()) return std::nullopt;
    const auto it = names.constFind(*document.partyId);
    if (it == names.constEnd()) return std::nullopt;
    return *it;
}

// U+2068 and U+2069 enclose the date in a first-strong isolate: its first strong letter sets its
// direction, and it cannot reorder the text around it.
QString docCardLine(const L& l, const db::Document& document) {
    const QString dot = QStringLiteral(" · ");
    // The number reads left to right inside an Arabic line; the date in its own words' direction.
    return kindLabel(l, document.kind) + dot + isolate(document.number) + dot + QChar(0x2068) +
           docDateTime(l, document.date) + QChar(0x2069);
}

QString docDateTime(const L& l, const QDateTime& moment) {
    const char* pattern = "d MMM yyyy HH:mm";
    // Every language but English shares the day-first pattern.
    if (l.lang() == Lang::En) pattern = "MMM d, yyyy HH:mm";
    const QLocale locale(dateLocale(l.code()));
    return locale.toString(moment.toLocalTime(), QString::fromLatin1(pattern));
}

}  // namespace vantrel
