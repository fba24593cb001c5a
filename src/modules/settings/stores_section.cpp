/*
 * Lists the stores from the host's registry as clickable rows, each with a menu, above a button
 * that adds one. The list is never patched: each change of the host or the locale runs rebuild(),
 * which clears the rows and creates them anew from the registry. The rows hold no state of their
 * own, and the actions go to the store flows with the host and a copy of the store's entry. A
 * changed registry becomes visible here when the host reports it.
 */
#include "modules/settings/stores_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/scope/app_scope.h"
#include "app/stores/store_flows.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/ink_room.h"
#include "app/widgets/labels.h"
#include "core/stores/store_host.h"
#include "l10n/data_settings_texts.h"
#include "modules/settings/setting_controls.h"

namespace vantrel {

StoresSection::StoresSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("storesSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(4);
    column->addLayout(rows_);
    auto* add = makeButton(QString(), ButtonVariant::Outlined, this);
    add->setObjectName(QStringLiteral("storesAdd"));
    add->setIcon(materialIcon(QStringLiteral("add_business")));
    setLiveText(add, texts::storeAdd);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    column->addLayout(addRow);
    // The host is asked for at the click, whereas the row actions use the one found by the last
    // rebuild().
    connect(add, &QPushButton::clicked, this, [this] { addStoreFlow(this, scope_, scope_->storeHost()); });
    // The scope may have no host; then there is nothing to listen to, and rebuild() decides what
    // to show.
    if (StoreHost* host = scope_->storeHost()) connect(host, &StoreHost::changed, this, &StoresSection::rebuild);
    // The row and menu texts are plain strings fetched during rebuild(), so a new language needs
    // new rows; the add button has a live text instead.
    connect(&scope_->locale(), &ObservableBase::changed, this, &StoresSection::rebuild);
    rebuild();
}

void StoresSection::rebuild() {
    // Comes before the early return, so that a section about to hide keeps no rows of an earlier
    // state.
    removeRows(rows_);
    StoreHost* host = scope_->storeHost();
    setVisible(storesShown(host));
    // Below this line host is used without a further check, so storesShown() must be false for a
    // null host.
    if (!storesShown(host)) return;
    const L l = currentL();
    const QColor ok = currentTheme().colors.ok;
    const QString current = host->registry().current;
    for (const StoreEntry& e : host->registry().stores) {
        const bool inUse = e.id == current;
        auto* row = new QPushButton(this);
        row->setObjectName(QStringLiteral("storeRow"));
        // All rows share one object name; this property tells which store a row stands for.
        row->setProperty("storeId", e.id);
        setButtonVariant(row, ButtonVariant::Text);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        auto* icon = new QLabel(row);
        icon->setPixmap(materialIconPixmap(QStringLiteral("storefront"), 22,
                                           inUse ? ok : currentTheme().scheme.onSurfaceVariant, devicePixelRatioF()));
        line->addWidget(icon);
        // This variable does not get in the way of texts::storeInUse below: in front of :: the
        // compiler looks only for namespaces and types.
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = plainLabel(storeLabel(l, e), row);
        name->setObjectName(QStringLiteral("storeLabel"));
        alignToReadingSide(name);
        texts->addWidget(name);
        // Applies the style sheet now, so that the final font is in place before the label is
        // measured for ink here and for the row's height below.
        name->ensurePolished();
        makeRoomForInk(name);
        if (inUse) {
            auto* use = plainLabel(l(texts::storeInUse), TextStyle::BodySmall, row);
            use->setStyleSheet(QStringLiteral("color: %1;").arg(ok.name()));
            alignToReadingSide(use);
            texts->addWidget(use);
            use->ensurePolished();
        }
        line->addLayout(texts, 1);
        // Tall enough for both lines in the language's font (Arabic lines are taller): the name
        // never sits over its "In use" line.
        const QMargins margins = line->contentsMargins();
        // Polished first: the style sheet's least height of a button would replace this one later.
        row->ensurePolished();
        // A button takes its size hint from its own text and icon, not from a layout placed on it,
        // so the height is set by hand. With texts 40 high and margins of 6 and 6 the sum is 52: a
        // plain row gets 52 instead of 48, the one in use stays at 60. Texts 58 high give 70 in
        // both cases.
        row->setMinimumHeight(std::max(inUse ? 60 : 48, texts->sizeHint().height() + margins.top() + margins.bottom()));
        auto* more = new QToolButton(row);
        more->setObjectName(QStringLiteral("storeMenu"));
        more->setIcon(materialIcon(QStringLiteral("more_vert")));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        // Parented to the button because setMenu() does not take ownership; this way the menu goes
        // when its row does.
        auto* menu = new QMenu(more);
        // The store in use is already open, so its menu offers only renaming.
        if (!inUse) {
            QAction* open = menu->addAction(l(texts::storeChange));
            open->setObjectName(QStringLiteral("storeOpen"));
            // Captures the entry by value: e refers into the registry, which may have changed by
            // the time the action is chosen.
            connect(open, &QAction::triggered, this, [this, host, e] { openStore(this, host, e); });
        }
        QAction* rename = menu->addAction(l(texts::storeRename));
        rename->setObjectName(QStringLiteral("storeRename"));
        connect(rename, &QAction::triggered, this, [this, host, e] { renameStoreFlow(this, host, e); });
        // Deleting is offered only for the other stores, so the one being worked in cannot be
        // removed from its own menu. It stands last, after renaming.
        if (!inUse) {
            QAction* del = menu->addAction(materialIcon(QStringLiteral("delete"), currentTheme().colors.danger),
                                           l(texts::storeDelete));
            del->setObjectName(QStringLiteral("storeDelete"));
            connect(del, &QAction::triggered, this, [this, host, e] { deleteStoreFlow(this, scope_, host, e); });
        }
        more->setMenu(menu);
        line->addWidget(more);
        // A click on the row does the same as "open" in its menu. It is connected for the store in
        // use as well, so openStore() is also called with the current store.
        connect(row, &QPushButton::clicked, this, [this, host, e] { openStore(this, host, e); });
        rows_->addWidget(row);
    }
}

}  // namespace vantrel
