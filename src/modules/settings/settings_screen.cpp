/*
 * Lays out the settings table as folding groups in a scroll area and fills in the contents as they
 * are needed. The constructor creates every group and an empty, hidden card for each section, and
 * remembers them in groups_ beside their table entries. From then on applyRights() decides which
 * groups are seen, and fill() builds and shows the sections of one group. Both can run repeatedly:
 * after a change of session or role permissions, or when a group folds, they only adjust
 * visibility and build what was not built before.
 */
#include "modules/settings/settings_screen.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/labels.h"
#include "app/widgets/section.h"
#include "l10n/settings_texts.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_groups.h"
#include "modules/settings/setting_controls.h"

namespace vantrel {

namespace {

// An empty condition means shown. It has to be tested first, as calling an empty std::function
// throws.
bool isShown(const SettingsShownWhen& shown, AppScope* scope) { return !shown || shown(scope); }

}  // namespace

SettingsScreen::SettingsScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("settingsScreen"));
    const L l = currentL();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* title = liveLabel(texts::settingsTitle, TextStyle::PageTitle, this);
    title->setObjectName(QStringLiteral("settingsTitle"));
    title->setContentsMargins(16, 16, 16, 8);
    outer->addWidget(title);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("settingsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll_, 1);
    auto* body = new QWidget(scroll_);
    scroll_->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);

    for (const SettingsGroupEntry& entry : settingsGroups()) {
        auto* group = new SettingsGroup(entry.id, entry.icon, *entry.title, entry.startsExpanded, body);
        column->addWidget(group);
        GroupSlot slot{&entry, group, {}};
        for (const SettingsSectionEntry& section : entry.sections) {
            auto* card = new Section(section.title ? l(*section.title) : QString(), group);
            card->setProperty("card", false);
            if (section.title) setLiveText(card->titleLabel(), *section.title);
            card->setContentsMargins(0, section.gapAbove, 0, 0);
            // Hidden explicitly, so that showing the group does not bring up an empty card; fill()
            // shows it once it has content.
            card->setVisible(false);
            group->sectionsLayout()->addWidget(card);
            slot.sections.push_back({&section, card});
        }
        groups_.push_back(std::move(slot));
        // Captures the index, not a reference: groups_ still grows in this loop, and a
        // reallocation would leave references to earlier slots dangling.
        connect(group, &SettingsGroup::expandedChanged, this, [this, index = groups_.size() - 1] {
            fill(groups_[index]);
        });
    }
    column->addStretch(1);

    // Rights follow the signed-in user and the role permissions; settings writes change neither.
    connect(&scope_->session(), &ObservableBase::changed, this, &SettingsScreen::applyRights);
    connect(&scope_->rolePerms(), &ObservableBase::changed, this, &SettingsScreen::applyRights);
    // The first pass, needed because no signal has fired yet: it sets each group's visibility and
    // builds the sections of those that start open.
    applyRights();
}

// Must happen in the destructor's body, while the fields still exist; QWidget's own destructor
// deletes the children afterwards.
SettingsScreen::~SettingsScreen() { commitTypedSettings(this); }

void SettingsScreen::applyRights() {
    for (GroupSlot& slot : groups_) {
        // Comes before fill(), which reads the group's hidden state. A child widget counts as
        // hidden until it is first shown, so in the other order nothing would be built on the
        // first pass.
        slot.group->setVisible(isShown(slot.entry->shown, scope_));
        fill(slot);
    }
}

void SettingsScreen::fill(GroupSlot& slot) {
    // Asks isHidden() and not isVisible(): while the screen itself is not on display, as in the
    // constructor, isVisible() is false for every group.
    const bool open = slot.group->isExpanded() && !slot.group->isHidden();
    for (SectionSlot& section : slot.sections) {
        const bool shown = isShown(section.entry->shown, scope_);
        if (shown && open && !section.built) {
            // Set before the factory runs, so a call of fill() set off during the building cannot
            // create the content twice.
            section.built = true;
            QWidget* content = section.entry->make(scope_, section.card);
            section.card->setContent(content);
        }
        // Does not depend on open: folding leaves built cards as they are. A section whose right
        // is lost is hidden with its content kept, and comes back unchanged if the right returns.
        section.card->setVisible(shown && section.built);
    }
}

SettingsGroup* SettingsScreen::group(const QString& id) const {
    for (const GroupSlot& slot : groups_)
        if (slot.entry->id == id) return slot.group;
    return nullptr;
}

// Goes by the hidden flag, so the answer is also right before the screen has been displayed;
// folded groups count as shown.
QStringList SettingsScreen::shownGroups() const {
    QStringList ids;
    for (const GroupSlot& slot : groups_)
        if (!slot.group->isHidden()) ids << slot.entry->id;
    return ids;
}

void SettingsScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate(this);
    QWidget::changeEvent(event);
}

}  // namespace vantrel
