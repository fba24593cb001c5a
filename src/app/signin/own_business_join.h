#pragma once
// A PC that holds a business of its own and connects to a shop from its settings (to the main PC,
// or to an online shop by its code) joins the way the first run's join does: it is told what it
// holds and that the shop's data takes its place, a backup of its data being kept first; once the
// user agrees (and holds the right to restore a backup, which replaces the store's data just as
// much), a JoinAttempt replacing its own data. Nothing of its own reaches the shop.

#include <QFuture>

#include "app/signin/join_attempt.h"
#include "core/services/own_business.h"

class QWidget;

namespace vantrel {

class AppScope;

// Asks, then joins. Resolves with whether a join was started (false: the user said no, or the
// right was refused). The join's course shows on the scope's sync status like any sync; once it
// has joined, the window says where this PC's own data was kept; the store's data replaced ends
// the session. The try lives on the scope, not on `context`, which the end of the session closes.
QFuture<bool> joinReplacingOwnBusiness(QWidget* context, AppScope* scope, JoinTarget target, const OwnBusiness& own);

}  // namespace vantrel
