/*
 * Pairs a setting's text with the key that identifies its row, so numbers and flags must be turned
 * into text before insert().
 */
#pragma once
// settings: the store's configuration, one text value per key.

#include "core/db/table_macros.h"

namespace vantrel::db {

// Does without VANTREL_SYNC_COLUMNS and declares its own key and update time.
#define VANTREL_SETTINGS_COLUMNS(X)                     \
    X(key, "key", Text, NotNull, .key = true)           \
    X(value, "value", Text, NotNull)                    \
    X(updatedAt, "updated_at", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc)

VANTREL_TABLE(Setting, SettingsCompanion, SettingsTable, "settings", VANTREL_SETTINGS_COLUMNS,
              static SettingsCompanion insert(QString key, QString value, SettingsCompanion rest = {}) {
                  rest.key = std::move(key);
                  rest.value = std::move(value);
                  return rest;
              })

}  // namespace vantrel::db
