/*
 * A tool button that shows the open store's label and refills its menu when the store host or the
 * locale signals a change. The constructor creates the menu once, connects both signals to
 * rebuild() and calls it for the first fill. The menu's entries only start the flows of
 * store_flows.h.
 */
#include "app/stores/store_picker_chip.h"

#include <QMenu>

#include "app/scope/app_scope.h"
#include "app/stores/store_flows.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "core/stores/store_host.h"
#include "l10n/data_settings_texts.h"

namespace vantrel {

StorePickerChip::StorePickerChip(AppScope* scope, QWidget* parent) : QToolButton(parent), scope_(scope) {
    setObjectName(QStringLiteral("storePickerChip"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    // The text carries its own "▾".
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    setMenu(new QMenu(this));
    // A scope may have no store host. rebuild() uses the host right after storesShown(), so that
    // function has to answer false for null.
    if (StoreHost* host = scope_->storeHost()) connect(host, &StoreHost::changed, this, &StorePickerChip::rebuild);
    connect(&scope_->locale(), &ObservableBase::changed, this, &StorePickerChip::rebuild);
    rebuild();
}

void StorePickerChip::rebuild() {
    StoreHost* host = scope_->storeHost();
    setVisible(storesShown(host));
    if (!storesShown(host)) return;
    const L l = currentL();
    const QString current = host->registry().current;
    setIcon(materialIcon(QStringLiteral("storefront")));
    setText(storeLabel(l, host->current()) + QStringLiteral("  ▾"));
    setToolTip(l(texts::storeChange));
    QMenu* m = menu();
    // clear() deletes the actions this menu owns, and their connections go with them, so repeated
    // rebuilds leave no duplicates.
    m->clear();
    for (const StoreEntry& e : host->registry().stores) {
        QAction* a = m->addAction(materialIcon(e.id == current ? QStringLiteral("check") : QStringLiteral("storefront")),
                                  storeLabel(l, e));
        a->setObjectName(QStringLiteral("store:") + e.id);
        // The entry is captured by value: a reference into the registry's list could dangle by the
        // time the user clicks.
        connect(a, &QAction::triggered, this, [this, host, e] { openStore(this, host, e); });
    }
    m->addSeparator();
    QAction* add = m->addAction(materialIcon(QStringLiteral("add_business")), l(texts::storeAdd));
    add->setObjectName(QStringLiteral("storeAdd"));
    connect(add, &QAction::triggered, this, [this, host] { addStoreFlow(this, scope_, host); });
    // Deleting applies to another store than the open one, so a single store gets no such entry.
    if (host->registry().stores.size() > 1) {
        QAction* del = m->addAction(materialIcon(QStringLiteral("delete"), currentTheme().colors.danger), l(texts::storeDelete));
        del->setObjectName(QStringLiteral("storeDelete"));
        connect(del, &QAction::triggered, this, [this, host] { deleteStoreFlow(this, scope_, host); });
    }
}

}  // namespace vantrel
