#pragma once
// Everything the ticket and A4 builders draw one saved document from.

#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/parties.h"
#include "l10n/l10n.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

// All settings of the open store, key → text value; empty while they are not loaded yet.
using SettingsMap = QHash<QString, QString>;

struct PrintData {
    db::Document document;
    std::vector<db::DocumentLine> lines;  // in position order
    std::optional<db::Party> party;
    SettingsMap companySettings;
    L l10n;
    QString languageCode;  // "ar", "fr" or "en"
    QString title;         // kindLabel of the document's kind
};

}  // namespace vantrel
