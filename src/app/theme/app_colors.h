#pragma once
// The program's own theme colours beside Qt's palette: positive, warning and error states, cards
// and borders. Screens read them with `appColors()` (apply_theme.h).

#include <QColor>

namespace vantrel {

struct AppColors {
    QColor ok;       // positive state
    QColor warning;  // attention
    QColor danger;   // errors and danger; background of error notices; the scheme's error colour
    QColor card;     // card background
    QColor border;   // card borders, field outlines, dividers

    static AppColors light();
    static AppColors dark();

    // Each colour blended the fraction `t` (0 … 1) of the way toward `other`'s.
    AppColors lerp(const AppColors& other, double t) const;

    bool operator==(const AppColors&) const = default;
};

// `color` with its alpha replaced by `opacity` × its alpha (0 … 1).
QColor withOpacity(const QColor& color, double opacity);

}  // namespace vantrel
