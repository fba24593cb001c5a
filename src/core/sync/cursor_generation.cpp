#include "core/sync/cursor_generation.h"

#include "core/db/session.h"

namespace vantrel::sync {

std::optional<int64_t> cursorGenerationIn(db::Session& s) {
    if (!s.queryOne(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sync_generation'")))
        return std::nullopt;
    const std::optional<db::ResultRow> row = s.queryOne(QStringLiteral("SELECT n FROM sync_generation"));
    if (!row) return std::nullopt;
    return row->integer(QStringLiteral("n"));
}

void raiseCursorGenerationIn(db::Session& s) {
    s.transaction([](db::Session& t) {
        t.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS sync_generation (n INTEGER NOT NULL)"));
        if (t.execute(QStringLiteral("UPDATE sync_generation SET n = n + 1")) == 0)
            t.execute(QStringLiteral("INSERT INTO sync_generation (n) VALUES (1)"));
    });
}

void startRelayCursorsOverIn(db::Session& s) {
    s.transaction([](db::Session& t) {
        t.setSetting(QStringLiteral("sync_cpushed"), QStringLiteral("0"));
        t.setSetting(QStringLiteral("sync_cpulled"), QString());
        raiseCursorGenerationIn(t);
    });
}

void startEveryCursorOverIn(db::Session& s) {
    s.transaction([](db::Session& t) {
        t.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" IN ('sync_pushed', 'sync_pulled', 'sync_cpushed', "
                                 "'sync_cpulled', 'sync_cown', 'sync_hub_restored')"));
        raiseCursorGenerationIn(t);
    });
}

}  // namespace vantrel::sync
