/*
 * Draws a key-shaped label in the colours of the current theme and restyles it when the palette
 * changes.
 */
#include "app/shortcuts/key_cap.h"

#include <QEvent>

#include "app/theme/apply_theme.h"

namespace vantrel {

KeyCap::KeyCap(const QString& label, QWidget* parent) : QLabel(label, parent) {
    // Plain text, so that a key such as "<" is shown as it is and not read as markup.
    setTextFormat(Qt::PlainText);
    // Set on the label itself, so a right-to-left parent does not pass its direction down.
    setLayoutDirection(Qt::LeftToRight);
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPointSize(12);
    f.setBold(true);
    setFont(f);
    restyle();
}

void KeyCap::restyle() {
    const ColorScheme& s = currentTheme().scheme;
    const QString sheet = QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; background: %2; color: %3; "
                                 "padding: 3px 8px; }")
                      .arg(s.outline.name(), s.surfaceContainerHigh.name(), s.onSurface.name());
    // Setting a style sheet changes the palette again: only a new look is applied.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

void KeyCap::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) restyle();
    QLabel::changeEvent(event);
}

}  // namespace vantrel
