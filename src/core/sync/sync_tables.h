#pragma once
// The names replication adds to a store file, and which settings travel between PCs.

#include <QString>
#include <QStringList>

namespace vantrel::sync {

extern const QString syncLogTable;  // "sync_log"
extern const QString syncStateTable;  // "sync_state"
extern const QString syncGenerationTable;  // "sync_generation" (cursor_generation.h)

// The tables replication creates with raw SQL beside the declared ones (sync_log, sync_state,
// sync_generation). The first two exist in a store file once replication has been set up on it,
// the last once its cursors were first started over.
QStringList replicationTableNames();

// The settings every PC of a business shares: the fixed shop-wide keys, every "company_" key and
// every "number_letter_" key (which device holds which number letter).
// All other keys (device id, number letter, replication keys and cursors, printers, appearance)
// stay on their PC.
const QStringList& sharedSettingKeys();
bool isSharedSetting(const QString& key);

}  // namespace vantrel::sync
