#pragma once
// Icons by their Material Icons names ("point_of_sale", "inventory_2"), drawn from the Material
// Icons fonts (loadUiFonts) through the fonts' ligatures, at any size and device pixel ratio.

#include <QColor>
#include <QIcon>
#include <QString>

namespace vantrel {

enum class IconStyle { Outlined, Filled };

// The icon `name`. Without a colour it takes the current theme's icon colour each time it is drawn,
// so it follows theme changes. An unknown name, or a missing icon font, draws nothing.
QIcon materialIcon(const QString& name, const QColor& color = QColor(), IconStyle style = IconStyle::Outlined);

// Whether the font of `style` is loaded and has a glyph for `name`. A filled icon falls back to the
// outlined font when the filled one is missing.
bool hasMaterialIcon(const QString& name, IconStyle style = IconStyle::Outlined);

// The icon as a pixmap of `size` × `size` logical pixels at the given device pixel ratio.
QPixmap materialIconPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0,
                           IconStyle style = IconStyle::Outlined);

}  // namespace vantrel
