#pragma once
// A card showing one figure: its label, the figure in large type under it, optionally a line under
// the figure and an icon in a square tinted with the card's colour at its start. The figure stands
// at the start side under its own label in every language. The card asks the width its figure
// needs whole at the smallest its type may be set (figure_text.h), so a grid of cards
// (figure_grid.h) takes fewer columns rather than cut a figure, and a figure given more room than
// that is set as large as the room lets it, up to its full size.

#include <QFrame>

#include <cstdint>

class QLabel;

namespace vantrel {

class FigureText;

class FigureCard : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Amount, Count };
    explicit FigureCard(Kind kind, QWidget* parent = nullptr);

    // A Material icon in a tinted square at the card's start; none by default.
    void setIcon(const QString& icon);
    // The icon's colour and its square's tint.
    void setColor(const QColor& color);
    // The figure's colour; an invalid colour (the default) takes the text's.
    void setFigureColor(const QColor& color);
    void setLabel(const QString& label);
    void setValue(int64_t value);
    // A line under the figure; hidden while empty.
    void setLine(const QString& line);

    QString label() const;
    // The figure as written (what the card shows whole).
    QString valueText() const;
    int64_t value() const { return value_; }
    QColor color() const { return color_; }
    QString line() const;
    FigureText* figure() const { return figure_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    Kind kind_;
    QString icon_;
    QColor color_;
    int64_t value_ = 0;
    QLabel* iconBox_;
    QLabel* label_;
    FigureText* figure_;
    QLabel* line_;
};

}  // namespace vantrel
