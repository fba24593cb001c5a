/*
 * Turns icon names into glyphs of the icon fonts and paints them as vector shapes. glyphFor()
 * shapes a name with the font's ligatures and remembers the result; paintGlyph() scales that glyph
 * and centres it in a rectangle. Both the QIcon engine and materialIconPixmap() go through these
 * two. The lookup caches are unlocked statics, so calls have to stay on one thread.
 */
#include "app/theme/icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <optional>

#include "app/theme/apply_theme.h"

namespace vantrel {

namespace {

QString familyOf(IconStyle style) {
    return style == IconStyle::Filled ? QStringLiteral("Material Icons") : QStringLiteral("Material Icons Outlined");
}

// Whether the icons' font of `family` is loaded. Asked of the font database once until its fonts
// change: asked at every paint of an icon whose font is missing, the database's alias lookup held
// the screen some milliseconds each time.
bool familyLoaded(const QString& family) {
    static QHash<QString, bool> known;
    // A QPointer becomes null when its application is destroyed, so a later application is
    // recognised as new and the answers start afresh, even at the same address.
    static QPointer<QGuiApplication> followed;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without an application there is no signal to say when an answer goes stale, so nothing is
    // kept.
    if (app == nullptr) return QFontDatabase::hasFamily(family);
    if (followed != app) {
        known.clear();
        followed = app;
        QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { known.clear(); });
    }
    const auto it = known.constFind(family);
    if (it != known.constEnd()) return *it;
    return *known.insert(family, QFontDatabase::hasFamily(family));
}

struct Glyph {
    QRawFont font;  // at the reference size
    quint32 index = 0;
};

// Names are shaped at this one size; paintGlyph() rescales the font, so a single cached glyph
// serves every icon size.
constexpr int kReferenceSize = 96;

// The glyph that the font's ligature gives for `name`, looked up once per name and style.
std::optional<Glyph> glyphFor(const QString& name, IconStyle style) {
    static QHash<QString, std::optional<Glyph>> cache;
    // The style is part of the key because the two fonts have different glyphs: "home" is kept as
    // "0:home" outlined and "1:home" filled.
    const QString key = QString::number(static_cast<int>(style)) + QLatin1Char(':') + name;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    std::optional<Glyph> found;
    const QString family = familyOf(style);
    // Nothing is remembered while the font is missing: it may be loaded later.
    if (!familyLoaded(family)) {
        // The fallback recurses once at most, as the outlined style has no fallback of its own.
        return style == IconStyle::Filled ? glyphFor(name, IconStyle::Outlined) : std::nullopt;
    }
    if (!name.isEmpty()) {
        QFont font(family);
        font.setPixelSize(kReferenceSize);
        QTextLayout layout(name, font);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        // glyphRuns() collects glyphs from the layout's lines, so without a line it would be
        // empty.
        layout.createLine();
        layout.endLayout();
        // Qt may borrow characters from another font, hence the family comparison below. Glyph 0
        // is the font's missing-glyph shape and does not count as an icon.
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A known name shapes into one glyph of the icon font; anything else stays spelt out.
        if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1 &&
            runs.first().rawFont().familyName() == family && runs.first().glyphIndexes().first() != 0) {
            found = Glyph{runs.first().rawFont(), runs.first().glyphIndexes().first()};
        }
    }
    if (!found && style == IconStyle::Filled) found = glyphFor(name, IconStyle::Outlined);
    // Misses are stored too, so an unknown name is not shaped again at each paint.
    cache.insert(key, found);
    return found;
}

void paintGlyph(QPainter* painter, const QRectF& rect, const Glyph& glyph, const QColor& color) {
    // The glyph is sized to the shorter side: a 24 × 16 rectangle gives a 16 px icon.
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    // A copy, so resizing leaves the cached glyph's font at the reference size.
    QRawFont font = glyph.font;
    font.setPixelSize(side);
    // Centred on the glyph's own box, whatever ascent and descent the font declares.
    const QRectF box = font.boundingRect(glyph.index);
    // The box is relative to the baseline origin, with y growing downwards. A box centred on (12,
    // -12) in a rectangle centred on (12, 12) puts the origin at (0, 24).
    const QPointF origin = rect.center() - box.center();
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph.index});
    run.setPositions({QPointF(0, 0)});
    painter->save();
    painter->setPen(color);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawGlyphRun(origin, run);
    painter->restore();
}

// Holds the name, not the glyph, and looks it up at each paint, so an icon made before its font is
// loaded can still appear later.
class MaterialIconEngine : public QIconEngine {
public:
    MaterialIconEngine(QString name, QColor color, IconStyle style)
        : name_(std::move(name)), color_(std::move(color)), style_(style) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const std::optional<Glyph> glyph = glyphFor(name_, style_);
        if (!glyph) return;
        QColor c = color_.isValid() ? color_ : currentTheme().iconColor;
        // Multiplies the colour's own alpha: one at 0.5 becomes 0.19. The other modes are painted
        // alike.
        if (mode == QIcon::Disabled) c = withOpacity(c, 0.38);
        paintGlyph(painter, rect, *glyph, c);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pm(size * scale);
        pm.fill(Qt::transparent);
        // Set before the painter opens, so painting stays in logical pixels: 24 at scale 1.5 fills
        // 36 device pixels.
        pm.setDevicePixelRatio(scale);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // Glyphs scale freely, so whatever size is asked for is granted.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new MaterialIconEngine(name_, color_, style_); }
    QString key() const override { return QStringLiteral("vantrel.material"); }
    QString iconName() override { return name_; }
    bool isNull() override { return !glyphFor(name_, style_).has_value(); }

private:
    QString name_;
    QColor color_;
    IconStyle style_;
};

}  // namespace

QIcon materialIcon(const QString& name, const QColor& color, IconStyle style) {
    // QIcon takes ownership of the engine.
    return QIcon(new MaterialIconEngine(name, color, style));
}

bool hasMaterialIcon(const QString& name, IconStyle style) { return glyphFor(name, style).has_value(); }

QPixmap materialIconPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio,
                           IconStyle style) {
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    // A new pixmap's content is undefined. When no glyph is found, the caller gets this
    // transparent pixmap at full size, not a null one.
    pm.fill(Qt::transparent);
    pm.setDevicePixelRatio(devicePixelRatio);
    if (const std::optional<Glyph> glyph = glyphFor(name, style)) {
        QPainter p(&pm);
        paintGlyph(&p, QRectF(0, 0, size, size), *glyph, color.isValid() ? color : currentTheme().iconColor);
    }
    return pm;
}

}  // namespace vantrel
