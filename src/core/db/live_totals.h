#pragma once
// The live party balances and stock levels, kept up to date in time proportional to what
// changed: the first run reads every total; later runs re-read only the parties or products whose
// rows were written since (the connection's change tracking names them). The figures are always
// those of the full query.

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel::db {

class Session;
struct TouchedKeys;

class LiveTotals {
public:
    enum class Kind { Balances, StockLevels };
    explicit LiveTotals(Kind kind) : kind_(kind) {}

    using Totals = QHash<QString, qint64>;
    using Update = std::function<void(std::optional<Totals>&)>;

    // On the worker: the change to apply to the totals held on the UI thread. The worker keeps
    // its own copy, so neither side ever copies the whole map after the first result.
    Update refresh(Session& s);

private:
    QHash<QString, qint64> readAll(Session& s) const;
    std::optional<qint64> reread(Session& s, const QString& key);  // none: no longer in the totals

    Kind kind_;
    std::shared_ptr<TouchedKeys> touched_;
    QHash<QString, qint64> totals_;
};

}  // namespace vantrel::db
