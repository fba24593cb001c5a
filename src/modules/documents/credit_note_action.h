#pragma once
// Starts a credit note in the document editor, with the sale's party and the lines to take back
// already filled in. The editor's result is not needed here: the lists follow the store.

#include <QString>

#include <optional>
#include <vector>

#include "core/services/doc_line.h"

class QWidget;

namespace vantrel {

class AppScope;

void startCreditNote(QWidget* context, AppScope* scope, std::optional<QString> partyId, std::vector<DocLine> lines);

}  // namespace vantrel
