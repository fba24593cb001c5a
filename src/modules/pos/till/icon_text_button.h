#pragma once
// A push button whose icon and text stand together in its middle, the icon on the start side of the
// text, in both directions. Qt's own push button label, drawn through a style sheet, pushes the text
// of an icon button against the left edge in a right-to-left layout; and a filled button's icon
// must take the button's text colour to be seen on its fill.

#include <QPushButton>

namespace vantrel {

class IconTextButton : public QPushButton {
    Q_OBJECT
public:
    // `icon` is a Material icon name, drawn in the button's text colour.
    IconTextButton(const QString& icon, const QString& text = QString(), QWidget* parent = nullptr);

    // Where the icon and the text were last painted, in the button's coordinates.
    QRect iconRect() const { return iconRect_; }
    QRect textRect() const { return textRect_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString iconName_;
    QRect iconRect_;
    QRect textRect_;
};

}  // namespace vantrel
