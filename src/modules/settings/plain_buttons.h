#pragma once
// Two buttons of the settings screen that draw themselves instead of taking the style sheet's
// button look: the header of a group (its labels are its children) and a round colour swatch.

#include <QAbstractButton>
#include <QColor>

namespace vantrel {

// A pressable row: no frame, a light tint while hovered, the focus shown by an outline.
class SettingsGroupHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsGroupHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A filled circle of `colour`; a white check mark while it is the chosen one.
class ColourSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColourSwatch(const QColor& colour, int diameter, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {diameter_, diameter_}; }
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    int diameter_;
    bool chosen_ = false;
};

}  // namespace vantrel
