#pragma once
// One group of the settings screen: a card whose header (an icon in a tinted square, the title and
// a chevron) folds its sections open and shut. Its object name is "settings-<id>", so tests and
// the screen find it by id.

#include <QFrame>
#include <QString>

#include "l10n/l10n.h"

class QLabel;
class QAbstractButton;
class QVBoxLayout;

namespace vantrel {

class SettingsGroup : public QFrame {
    Q_OBJECT
public:
    SettingsGroup(const QString& id, const QString& icon, const Text& title, bool expanded, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QAbstractButton* header() const { return header_; }
    QString title() const;
    // Where the group's sections go, one under the other.
    QVBoxLayout* sectionsLayout() const { return sections_; }

signals:
    void expandedChanged(bool expanded);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();
    void showChevron();

    QString id_;
    QString iconName_;
    bool expanded_;
    QAbstractButton* header_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* chevron_;
    QWidget* body_;
    QVBoxLayout* sections_;
};

}  // namespace vantrel
