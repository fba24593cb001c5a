#include "modules/documents/credit_note_action.h"

namespace vantrel {

void startCreditNote(QWidget*, AppScope*, std::optional<QString>, std::vector<DocLine>) {}

}  // namespace vantrel
