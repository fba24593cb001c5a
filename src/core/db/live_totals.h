#pragma once
// The live party balances and stock levels, kept up to date in time proportional to what
// changed: the first run reads every total; later runs re-read only the parties or products whose
// rows were written since (the connection's change tracking names them). The figures are always
// those of the full query.

#include <QHash>
#include <QString>

#include <memory>

namespace vantrel::db {

class Session;
struct TouchedKeys;

class LiveTotals {
public:
    enum class Kind { Balances, StockLevels };
    explicit LiveTotals(Kind kind) : kind_(kind) {}

    // On the worker: the current totals.
    QHash<QString, qint64> refresh(Session& s);

private:
    QHash<QString, qint64> readAll(Session& s) const;
    void reread(Session& s, const QString& key);

    Kind kind_;
    std::shared_ptr<TouchedKeys> touched_;
    QHash<QString, qint64> totals_;
};

}  // namespace vantrel::db
