#pragma once
// Labels of the shared look. Every label that shows data (names, notes, codes, network text) is
// plain text, so a name holding "<b>" or "<img src=…>" shows as typed instead of as markup.

#include <QLabel>
#include <QString>

class QProgressBar;
class QPushButton;

namespace vantrel {

// The text styles of the theme's style sheet (theme.h).
enum class TextStyle { Body, PageTitle, Title, BodyLarge, BodySmall, FieldLabel, Error };

// Gives `widget` a text style and re-polishes it, so the change shows even after it was shown.
// A label in a title style is kept at the start side of its layout direction (keepTitleAtStart).
void setTextStyle(QWidget* widget, TextStyle style);

// Keeps a title's text at the start side of the view, whatever script it begins with ("Burger"
// stands at the right in Arabic like an Arabic title), and follows later changes of direction. A
// title aligned otherwise on purpose (centred, at the end) is left as it is.
void keepTitleAtStart(QLabel* label);

// A plain-text label (Qt::PlainText), optionally in a text style.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
QLabel* plainLabel(const QString& text, TextStyle style, QWidget* parent = nullptr);

// Button looks of the style sheet: outlined (the default), filled (the main action of a view),
// text (a quiet action), danger (a filled button for destructive actions).
enum class ButtonVariant { Outlined, Filled, Text, Danger };
void setButtonVariant(QPushButton* button, ButtonVariant variant);
QPushButton* makeButton(const QString& text, ButtonVariant variant, QWidget* parent = nullptr);
// A checkable choice that stands filled while it is chosen and outlined otherwise, however its
// state changes (a click, the program, a group).
void fillWhileChecked(QPushButton* button);

// A 1 px line in the border colour across its layout.
QWidget* makeDivider(QWidget* parent = nullptr);

// A thin moving bar (6 px) for work of unknown length, without text. Its height is the widget's
// own, so a screen that needs a taller busy area puts the bar in a box of that height.
QProgressBar* makeBusyBar(QWidget* parent = nullptr);

// Re-applies the style sheet to `widget` after one of the properties it matches changed.
void repolish(QWidget* widget);

}  // namespace vantrel
