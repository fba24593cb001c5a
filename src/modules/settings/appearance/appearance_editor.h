#pragma once
// The appearance editor: a modal dialog (at most 1100 × 760) over the settings, its controls
// beside a live preview from 900 px wide, else under a 260 px preview. The look is read once at
// opening; every change redraws the preview only. "Apply" writes the six keys one after the
// other, each awaited; a failed write stops there with a failure notice and the dialog stays
// open. Closing and "Cancel" write nothing.

#include <QDialog>

#include <vector>

#include "modules/settings/appearance/appearance_look.h"

class QAbstractButton;
class QBoxLayout;
class QFrame;
class QPushButton;
class QScrollArea;

namespace vantrel {

class AppScope;
class AppearancePreview;
class ColourRow;

class AppearanceEditor : public QDialog {
    Q_OBJECT
public:
    AppearanceEditor(AppScope* scope, QWidget* context);

    static constexpr int kMaxWidth = 1100;
    static constexpr int kMaxHeight = 760;
    static constexpr int kWideFrom = 900;
    static constexpr int kStackedPreviewHeight = 260;

    const AppearanceLook& look() const { return look_; }
    // Changes the look as a control does: the preview redraws, nothing is stored.
    void setLook(const AppearanceLook& look);
    bool isSideBySide() const { return wide_; }
    AppearancePreview* preview() const { return preview_; }
    ColourRow* mainColours() const { return main_; }
    ColourRow* secondColours() const { return second_; }
    // The choice button whose value is `value` in the group `group` ("theme", "font", "scale",
    // "radius"); null when there is none.
    QAbstractButton* choice(const QString& group, const QString& value) const;
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* defaultsButton() const { return defaults_; }
    QAbstractButton* closeButton() const { return close_; }

signals:
    // Each finished write of "Apply", with its key (for the speed measurement and tests).
    void written(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Choice {
        QString group;
        QString value;
        QAbstractButton* button;
    };
    QWidget* buildControls();
    QWidget* choiceRow(const QString& group, const std::vector<std::pair<QString, QString>>& entries,
                       const std::vector<QString>& icons = {});
    void arrange(bool wide);
    void showLook();
    void applyStep(size_t index, std::vector<std::pair<QString, QString>> writes);
    void runApply();

    AppScope* scope_;
    AppearanceLook look_;
    QString lang_;
    bool wide_ = false;
    bool arranged_ = false;
    bool applying_ = false;
    QBoxLayout* body_;
    QScrollArea* controls_;
    QFrame* divider_;
    AppearancePreview* preview_;
    ColourRow* main_;
    ColourRow* second_;
    std::vector<Choice> choices_;
    QPushButton* apply_;
    QPushButton* cancel_;
    QPushButton* defaults_;
    QAbstractButton* close_;
};

}  // namespace vantrel
