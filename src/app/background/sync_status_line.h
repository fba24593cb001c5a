#pragma once
// The one line that tells how the client side of replication is doing: "Syncing…", the time of
// the last success, the checklist for an unreachable main PC, or "Not connected: " and why. Shown
// by the sync settings panels and the join dialog of first-run setup.

#include <QLabel>

#include "app/background/sync_status.h"
#include "l10n/l10n.h"

namespace vantrel {

class AppScope;

// The text of `status`, empty when there is nothing to say (no sync has succeeded in this run and
// none failed). `error` tells whether it is a failure (shown in the danger colour).
struct SyncStatusText {
    QString text;
    bool error = false;
};
SyncStatusText syncStatusText(const L& l, const SyncStatus& status);

// Whether a status error says this build has no usable address of the online relay.
bool isRelayNotConfigured(const QString& error);

// Follows the scope's sync status and the language; at most 6 lines, cut with an ellipsis.
class SyncStatusLine : public QLabel {
    Q_OBJECT
public:
    SyncStatusLine(AppScope* scope, QWidget* parent = nullptr);
    void showStatus(const SyncStatus& status);
    // Shows the text whole, however many lines it takes (a dialog that has the room for it).
    void showWhole();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    AppScope* scope_;
    SyncStatusText shown_;
    int maxLines_;
};

// The status line of the scope's current status, for the panels that rebuild on each change.
SyncStatusLine* syncStatusLine(QWidget* context, AppScope* scope);

}  // namespace vantrel
