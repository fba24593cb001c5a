#pragma once
// The text that starts a new document of a kind: the editor's page title and the lists' add
// buttons ("New invoice" for any kind without its own).

#include <QString>

#include "l10n/l10n.h"

namespace vantrel {

QString newDocLabel(const L& l, const QString& kind);

}  // namespace vantrel
