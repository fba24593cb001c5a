#pragma once
// The status pills of documents in the lists and the document view.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text docStatusCancelled{"ملغاة", "Cancelled", "Annulé"};
inline constexpr Text docStatusConverted{"محوّلة", "Invoiced", "Facturé"};

}  // namespace vantrel::texts
