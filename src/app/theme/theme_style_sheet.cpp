// The style sheet of a theme: the parts of the view that the palette alone cannot shape.
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "app/theme/images_in_memory.h"
#include "app/theme/theme.h"

namespace vantrel {

namespace {

// {name} marks a colour or size filled in from the theme.
constexpr const char* kTemplate = R"css(
QToolTip { color: {onInverseSurface}; background-color: {inverseSurface}; border: none; padding: 6px 8px; }

QFrame[card="true"] { background-color: {card}; border: 1px solid {border}; border-radius: {cardRadius}px; }
QFrame[divider="true"] { background-color: {border}; border: none; min-height: 1px; max-height: 1px; }

QLineEdit, QAbstractSpinBox, QComboBox {
  background-color: {fieldFill}; color: {onSurface}; border: 1px solid {border}; border-radius: {radius}px;
  padding: 13px 16px; selection-background-color: {primary}; selection-color: {onPrimary}; }
QPlainTextEdit, QTextEdit {
  background-color: {fieldFill}; color: {onSurface}; border: 1px solid {border}; border-radius: {radius}px;
  padding: 6px 8px; selection-background-color: {primary}; selection-color: {onPrimary}; }
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border: 2px solid {primary}; padding: 12px 15px; }
QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid {primary}; padding: 5px 7px; }
QLineEdit[error="true"] { border-color: {danger}; }
QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled, QPlainTextEdit:disabled, QTextEdit:disabled {
  color: {disabledText}; }
QComboBox::drop-down, QDateTimeEdit::drop-down { subcontrol-origin: padding; subcontrol-position: center right;
  width: 20px; border: none; }
QComboBox::down-arrow, QAbstractSpinBox::down-arrow, QDateTimeEdit::down-arrow { image: url({arrowDown}); width: 12px; height: 12px; }
QAbstractSpinBox::up-arrow { image: url({arrowUp}); width: 12px; height: 12px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 28px; border: none;
  background-color: transparent; }
QAbstractSpinBox::up-button { subcontrol-position: top right; margin-top: 6px; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin-bottom: 6px; }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background-color: {primary8}; }
QCheckBox, QRadioButton { spacing: 10px; }
QCheckBox::indicator, QRadioButton::indicator { width: 16px; height: 16px; border: 2px solid {outline};
  background-color: transparent; }
QCheckBox::indicator { border-radius: 3px; }
QRadioButton::indicator { border-radius: 10px; }
QCheckBox::indicator:checked { background-color: {primary}; border-color: {primary}; image: url({checkMark}); }
QRadioButton::indicator:checked { border-color: {primary}; image: url({radioDot}); }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: {disabledText}; }
QComboBox QAbstractItemView { background-color: {card}; border: 1px solid {border}; outline: 0;
  selection-background-color: {primary14}; selection-color: {onSurface}; }
/* A list drops below its box, its rows spaced apart. Laid over the box (Qt's popup form), a list
   took its margins from the box's padding, came out a few pixels short of its rows, and its
   scroll arrows then hid half a row: a lone customer showed half its name.
   The chosen text is clipped to its field: the field is as tall as the deepest Arabic letters
   (the dots under a final ya reach below the font's descent), the box as tall as a line field. */
QComboBox { combobox-popup: 0; padding-top: 11px; padding-bottom: 11px; min-height: 24px; }
QComboBox:focus { padding-top: 10px; padding-bottom: 10px; }
QComboBox QListView { qproperty-spacing: 4; }
/* A row of the list is drawn in its own frame (the highlighted one filled): the room above and
   below its line holds the Arabic letters reaching past the font's (the tail of a final ra, the
   dot under a jim), which a row one line high sliced. So are the rows of a list to choose a name
   from (choiceList: the till's customers). */
QComboBox QAbstractItemView::item, QAbstractItemView[choiceList="true"]::item { padding: 6px 16px; }

/* text-align makes the style sheet draw a button's label itself, which keeps an icon beside its
   text in a right-to-left view too (the base style moves the text away to the far side). */
QPushButton { background-color: transparent; color: {primary}; border: 1px solid {border};
  border-radius: {radius}px; padding: 0px 20px; min-width: 22px; min-height: 46px; font-weight: 600;
  text-align: center; }
QPushButton:hover { background-color: {primary8}; }
QPushButton:pressed { background-color: {primary14}; }
QPushButton:focus { border-color: {primary}; }
QPushButton:disabled { color: {disabledText}; border-color: {disabledFill}; }
/* A chosen option (a chip, a segment, a toggle) stands out from the others, whatever has the focus. */
QPushButton:checked { background-color: {chosenFill}; color: {chosenText}; border: 1px solid {primary}; }
QPushButton:checked:hover { background-color: {chosenHover}; }
QPushButton:checked:disabled { background-color: {disabledFill}; color: {disabledText}; border-color: {disabledText}; }
QPushButton[variant="filled"], QPushButton[variant="danger"] { background-color: {primary}; color: {onPrimary};
  border: none; min-width: 24px; min-height: 52px; font-size: {fs16}px; }
QPushButton[variant="danger"] { background-color: {danger}; color: {onError}; }
QPushButton[variant="filled"]:hover { background-color: {primaryHover}; }
QPushButton[variant="filled"]:pressed { background-color: {primaryPressed}; }
QPushButton[variant="filled"]:disabled, QPushButton[variant="danger"]:disabled {
  background-color: {disabledFill}; color: {disabledText}; }
QPushButton[variant="text"] { border: none; min-height: 40px; padding: 0px 12px; }
QPushButton[variant="filled"]:checked, QPushButton[variant="filled"]:checked:hover {
  background-color: {primary}; color: {onPrimary}; border: none; }
QPushButton[variant="danger"]:checked, QPushButton[variant="danger"]:checked:hover {
  background-color: {danger}; color: {onError}; border: none; }
/* A button box puts "Cancel" before the confirming button in the reading order, as the program's
   own dialog rows do, whatever the platform's habit (3: the layout with the rejecting role first). */
QDialogButtonBox { button-layout: 3; }

QToolButton { border: none; border-radius: {radius}px; padding: 6px; background-color: transparent; color: {onSurface}; }
QToolButton:hover { background-color: {primary8}; }
QToolButton:pressed { background-color: {primary14}; }
QToolButton:checked { background-color: {chosenFill}; color: {chosenText}; }
QWidget[navRail="true"], QWidget[navBar="true"] { background-color: {railBackground}; }
QWidget[navBar="true"] { min-height: 68px; max-height: 68px; }
QToolButton[navItem="true"], QToolButton[navBarItem="true"] { color: {onSurfaceVariant}; font-weight: 500; }
QToolButton[navItem="true"]:checked { color: {primary}; font-weight: 800; background-color: transparent; }
QToolButton[navBarItem="true"]:checked { color: {primary}; font-weight: 800; background-color: {primary18}; }

QLabel[textStyle="pageTitle"] { color: {onSurface}; font-size: {fs22}px; font-weight: 800; }
QLabel[textStyle="title"] { color: {onSurface}; font-size: {fs16}px; font-weight: 700; }
QLabel[textStyle="bodyLarge"] { font-size: {fs16}px; }
QLabel[textStyle="bodySmall"] { color: {onSurfaceVariant}; font-size: {fs12}px; }
QLabel[textStyle="fieldLabel"] { color: {onSurfaceVariant}; font-size: {fs13}px; }
QLabel[textStyle="error"] { color: {danger}; font-size: {fs12}px; }

QFrame#toast { background-color: {inverseSurface}; border: none; border-radius: 8px; }
QFrame#toast QLabel { color: {onInverseSurface}; }
QFrame#toast[error="true"] { background-color: {danger}; }
QFrame#toast[error="true"] QLabel { color: {onError}; }
QFrame#toast QPushButton, QFrame#toast QToolButton { color: {inversePrimary}; border: none; background-color: transparent;
  min-height: 36px; padding: 0px 10px; }
QFrame#toast[error="true"] QPushButton, QFrame#toast[error="true"] QToolButton { color: {onError}; }

QScrollArea { border: none; background-color: transparent; }
QAbstractItemView { background-color: {card}; alternate-background-color: {surfaceContainer}; border: 1px solid {border};
  border-radius: {radius}px; selection-background-color: {primary14}; selection-color: {onSurface}; outline: 0; }
QAbstractItemView::item { padding: 0px 16px; }
QHeaderView::section { background-color: {card}; color: {onSurfaceVariant}; border: none;
  border-bottom: 1px solid {border}; padding: 8px 16px; font-weight: 600; }
QMenu { background-color: {card}; color: {onSurface}; border: 1px solid {border}; padding: 6px 0px; }
QMenu::item { padding: 8px 24px; }
QMenu::item:selected { background-color: {primary14}; }
QMenu::separator { height: 1px; background-color: {border}; margin: 6px 0px; }
QTabWidget::pane { border: none; }
QTabBar::tab { background-color: transparent; color: {onSurfaceVariant}; padding: 10px 16px; border: none;
  border-bottom: 2px solid transparent; }
QTabBar::tab:selected { color: {primary}; border-bottom-color: {primary}; font-weight: 700; }
QWidget[tabStrip="true"] { border-bottom: 1px solid {border}; }
QToolButton[stripTab="true"] { background-color: transparent; color: {onSurfaceVariant}; padding: 10px 16px; border: none;
  border-bottom: 2px solid transparent; border-radius: 0px; }
QToolButton[stripTab="true"]:hover, QToolButton[stripTab="true"]:pressed { color: {onSurface}; background-color: {primary8}; }
QToolButton[stripTab="true"]:checked { color: {primary}; border-bottom-color: {primary}; font-weight: 700; background-color: {primary14}; }
QToolButton[stripTab="true"][focusedTab="true"] { background-color: {primary18}; }
QProgressBar { border: none; background-color: {primary18}; border-radius: 3px; color: {onSurface}; text-align: center; }
QProgressBar::chunk { background-color: {primary}; border-radius: 3px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; border: none; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; border: none; }
QScrollBar::handle { background-color: {scrollHandle}; border-radius: 4px; border: none; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background-color: {scrollHandleHover}; }
QScrollBar::handle:vertical { min-height: 32px; margin: 0px 1px; }
QScrollBar::handle:horizontal { min-width: 32px; margin: 1px 0px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)css";

// Up to six significant digits without trailing zeros: 14.0 gives "14" and 12.5 gives "12.5".
// QString::number ignores the locale, so the decimal sign is a point even where the user's
// language writes a comma, which a style sheet could not read.
QString px(double v) { return QString::number(v, 'g', 6); }

// The number of each value (Down 0, Up 1, Check 2, Dot 3) becomes part of the picture's name in
// glyphImage, so two marks must never share a number.
enum class ArrowGlyph { Down, Up, Check, Dot };

// Style sheets take small marks only as pictures named by a path: chevrons, the check mark and the
// radio dot in the theme's colours, drawn once per colour at 1× and 2× (for high-density screens)
// and kept in memory. Written to the temporary folder they came out empty when it was full, and
// every check box lost its tick.
QByteArray glyphPng(ArrowGlyph glyph, const QColor& color, int scale) {
    // The marks are designed on a 12 × 12 grid, the size the style sheet gives the arrows; at
    // scale 2 the image has 24 × 24 pixels.
    QImage image(12 * scale, 12 * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels. Without this fill, stray colours could show
    // around the mark.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the painter works in grid units, so the coordinates below serve every scale.
    // The pen grows with them: 1.8 units are 3.6 pixels at scale 2.
    p.scale(scale, scale);
    // The round pen reaches 0.9 units beyond each point. Points therefore have to keep that
    // distance from the edges 0 and 12 or the ends are cut; the check mark's right end at x = 10
    // reaches 10.9.
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // y grows downwards in an image, so a middle point at 8 between ends at 4.5 points down. `up`
    // is the same chevron mirrored about y = 6: 4.5 becomes 7.5 and 8 becomes 4.
    const QPointF down[] = {{2.5, 4.5}, {6, 8}, {9.5, 4.5}};
    const QPointF up[] = {{2.5, 7.5}, {6, 4}, {9.5, 7.5}};
    const QPointF check[] = {{2, 6.5}, {4.8, 9.2}, {10, 3.2}};
    switch (glyph) {
    case ArrowGlyph::Down:
        p.drawPolyline(down, 3);
        break;
    case ArrowGlyph::Up:
        p.drawPolyline(up, 3);
        break;
    case ArrowGlyph::Check:
        p.drawPolyline(check, 3);
        break;
    case ArrowGlyph::Dot:
        // The dot is filled without an outline and so measures exactly 7 units, from 2.5 to 9.5.
        // The pen set above would add 0.9 on each side.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(6, 6), 3.5, 3.5);
        break;
    }
    // Painting has to be finished before the pixels are read by save(). The painter's own
    // destructor would come too late, since it runs only when the function returns.
    p.end();
    QByteArray png;
    // The buffer writes straight into `png` through the pointer, so the array must outlive it;
    // being declared first, it is destroyed last.
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

QString glyphImage(ArrowGlyph glyph, const QColor& color) {
    // The name holds everything the picture depends on except the scale: the mark's number and the
    // colour as eight hex digits with alpha first. A check mark in opaque white is "2-ffffffff". A
    // theme with another colour therefore gets another name and cannot be given a picture drawn
    // for the earlier one. Anything new that changes the drawing, such as a line width, would have
    // to go into the name too.
    const QString name = QStringLiteral("%1-%2").arg(static_cast<int>(glyph)).arg(color.rgba(), 8, 16, QLatin1Char('0'));
    // Mark and colour are captured by value, so the function stays usable even if it is called
    // after glyphImage has returned; a captured reference to `color` could dangle by then. The
    // string that comes back is what the template puts inside url(...).
    return keepImageInMemory(name, [glyph, color](int scale) { return glyphPng(glyph, color, scale); });
}
}  // namespace

// Gathers every value the template names into a hash, then copies the template once from start to
// end, putting a value in place of each {name}. The colours come from the Theme's fields, so the
// Theme must be built first, and a sheet made earlier does not follow later changes to them. Each
// call also asks for the four pictures through glyphImage, in the colours of this theme.
QString Theme::styleSheet(double textScale) const {
    // Any caller can pass a scale, not only one read by ThemeSettings, so it is checked here
    // again. Zero, negative, infinite and NaN all count as 1.0; rounding an infinite or NaN size
    // to a whole number would have no defined result.
    if (!std::isfinite(textScale) || textScale <= 0) textScale = 1.0;
    const ColorScheme& s = scheme;
    // Decides which way the accent shifts for hover and press: lighter on a dark page, darker on a
    // light one. lighter(108) multiplies the colour's brightness by 1.08 and darker(108) divides
    // it by 1.08; the pressed step of 116 is twice as large, so the two states can be told apart.
    const bool dark = brightness == Brightness::Dark;
    // Rounds to whole pixels: at scale 1.25, 13 gives 16.25 and so 16, while 12 gives 15. The
    // lower limit keeps tiny scales from producing a size of 0. It is written 1L because std::max
    // needs both arguments of one type and lround returns long.
    auto fs = [textScale](int size) { return QString::number(std::max(1L, std::lround(size * textScale))); };
    // The keys have to match the names in the template letter for letter, capitals included. Only
    // the fs entries follow the text scale. The tick is drawn in onPrimary because it lies on a
    // box filled with the primary colour, while the radio dot is primary itself because its circle
    // stays unfilled. `outline` is taken from onSurfaceVariant, not from the scheme's own outline
    // colour, which the palette uses.
    const QHash<QString, QString> values{
        {QStringLiteral("primary"), cssColor(s.primary)},
        {QStringLiteral("onPrimary"), cssColor(s.onPrimary)},
        {QStringLiteral("primary8"), cssColor(withOpacity(s.primary, 0.08))},
        {QStringLiteral("primary14"), cssColor(withOpacity(s.primary, 0.14))},
        {QStringLiteral("primary18"), cssColor(withOpacity(s.primary, 0.18))},
        // A chosen option: the accent's text and border on a tint of it, a shade stronger on a
        // dark page, where the same share of the accent reads fainter.
        {QStringLiteral("chosenFill"), cssColor(withOpacity(s.primary, dark ? 0.26 : 0.16))},
        {QStringLiteral("chosenHover"), cssColor(withOpacity(s.primary, dark ? 0.34 : 0.22))},
        {QStringLiteral("chosenText"), cssColor(dark ? s.primary.lighter(115) : s.primary.darker(110))},
        {QStringLiteral("primaryHover"), cssColor(dark ? s.primary.lighter(108) : s.primary.darker(108))},
        {QStringLiteral("primaryPressed"), cssColor(dark ? s.primary.lighter(116) : s.primary.darker(116))},
        {QStringLiteral("inversePrimary"), cssColor(s.inversePrimary)},
        {QStringLiteral("onSurface"), cssColor(s.onSurface)},
        {QStringLiteral("onSurfaceVariant"), cssColor(s.onSurfaceVariant)},
        {QStringLiteral("surfaceContainer"), cssColor(s.surfaceContainer)},
        {QStringLiteral("inverseSurface"), cssColor(s.inverseSurface)},
        {QStringLiteral("onInverseSurface"), cssColor(s.onInverseSurface)},
        {QStringLiteral("danger"), cssColor(colors.danger)},
        {QStringLiteral("onError"), cssColor(s.onError)},
        {QStringLiteral("disabledText"), cssColor(withOpacity(s.onSurface, 0.38))},
        {QStringLiteral("disabledFill"), cssColor(withOpacity(s.onSurface, 0.12))},
        {QStringLiteral("card"), cssColor(colors.card)},
        {QStringLiteral("border"), cssColor(colors.border)},
        {QStringLiteral("fieldFill"), cssColor(fieldFill)},
        {QStringLiteral("railBackground"), cssColor(railBackground)},
        {QStringLiteral("radius"), px(radius)},
        {QStringLiteral("cardRadius"), px(cardRadius())},
        {QStringLiteral("fs12"), fs(12)},
        {QStringLiteral("fs13"), fs(13)},
        {QStringLiteral("fs16"), fs(16)},
        {QStringLiteral("fs22"), fs(22)},
        {QStringLiteral("arrowDown"), glyphImage(ArrowGlyph::Down, s.onSurfaceVariant)},
        {QStringLiteral("arrowUp"), glyphImage(ArrowGlyph::Up, s.onSurfaceVariant)},
        {QStringLiteral("checkMark"), glyphImage(ArrowGlyph::Check, s.onPrimary)},
        {QStringLiteral("radioDot"), glyphImage(ArrowGlyph::Dot, s.primary)},
        {QStringLiteral("outline"), cssColor(s.onSurfaceVariant)},
        {QStringLiteral("scrollHandle"), cssColor(withOpacity(s.onSurfaceVariant, dark ? 0.45 : 0.35))},
        {QStringLiteral("scrollHandleHover"), cssColor(withOpacity(s.onSurfaceVariant, dark ? 0.7 : 0.6))},
    };
    // Matches only letters and digits directly between braces. The braces around a rule's
    // declarations do not match, because colons and spaces stand between them. A name with a
    // hyphen or an underscore would not match either and would stay in the sheet as written. Group
    // 1 is the bare name, group 0 the name with its braces. Being static, the pattern is compiled
    // once.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z0-9]+)\\}"));
    // Box sizes are fixed in the template and some belong together. A focused line field has a 2px
    // border and 12px of padding, a plain one 1px and 13px, so both come to 14px and the text does
    // not jump when the focus arrives. Change such pairs together.
    const QString text = QString::fromUtf8(kTemplate);
    QString out;
    // Only saves reallocations, as the result is usually longer than the template: "{onSurface}"
    // has 11 characters, its light value "rgba(11, 18, 32, 255)" has 21. A longer result still
    // fits, because the string grows by itself.
    out.reserve(text.size() + 2048);
    // The first position of the template not yet copied. Everything before it is already in `out`,
    // either as it stood or replaced.
    qsizetype at = 0;
    // The search runs over the template and never over `out`, so a filled-in value is not searched
    // for names again. Matches come from left to right without overlapping, which the copying
    // below relies on.
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text between the previous name and this one. In "border-radius:
        // {radius}px;" it ends before the brace, then the value "14" follows, and `at` moves past
        // the closing brace so that "px;" opens the next piece. The view avoids a temporary string
        // and is valid because `text` stays unchanged during the loop.
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += values.value(m.captured(1), m.captured(0));  // an unknown name stays visible
        at = m.capturedEnd();
    }
    // Adds what follows the last name. Without it the sheet would break off after
    // {scrollHandleHover}, losing the end of that rule and the scroll bar rules below it. With no
    // name found at all, `at` is still 0 and the whole template is copied.
    out += QStringView(text).mid(at);
    return out;
}

}  // namespace vantrel
