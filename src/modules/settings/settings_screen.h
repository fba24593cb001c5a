#pragma once
// The settings screen: "Settings", then the groups of settingsGroups() in one scrolling column,
// each a card folding open and shut and keeping that state while the user's rights change (a
// group the user may not see is hidden, not destroyed). Every switch and list writes its setting at
// once, a typed setting when its typing ends (the company form and the stamp field on Save); nothing is rebuilt when a setting changes, so
// typed text, focus and scroll position stay.

#include <QString>
#include <QWidget>

#include <vector>

class QScrollArea;

namespace vantrel {

class AppScope;
class Section;
class SettingsGroup;
struct SettingsGroupEntry;
struct SettingsSectionEntry;

class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(AppScope* scope, QWidget* parent = nullptr);
    // Leaving the settings (another screen, signing out, another store) ends the typing of every
    // typed setting: what was typed whole is stored, a refused text is not.
    ~SettingsScreen() override;

    // The group "settings-<id>", or nullptr.
    SettingsGroup* group(const QString& id) const;
    // The ids of the groups the user sees now, in order.
    QStringList shownGroups() const;
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct SectionSlot {
        const SettingsSectionEntry* entry;
        Section* card;
        bool built = false;
    };
    struct GroupSlot {
        const SettingsGroupEntry* entry;
        SettingsGroup* group;
        std::vector<SectionSlot> sections;
    };

    void applyRights();
    void fill(GroupSlot& slot);

    AppScope* scope_;
    QScrollArea* scroll_;
    std::vector<GroupSlot> groups_;
};

}  // namespace vantrel
