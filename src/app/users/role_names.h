#pragma once
// How a role key reads on screen: the three built-in roles in the view's language, a custom
// role exactly as it was typed.

#include <QString>

#include "l10n/l10n.h"

namespace vantrel {

QString roleLabel(const L& l, const QString& role);

}  // namespace vantrel
