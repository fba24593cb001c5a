#pragma once
// What a widget or a painting routine draws as text, piece by piece, with where each piece lands:
// a paint device that records every text item its painter draws. Tests read the visual order of
// mixed-direction text from it (is the amount's "45" left of its "DA"?) without reading pixels.

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <QTextItem>

#include <algorithm>
#include <vector>

namespace vantrel::test {

struct PaintedText {
    QPointF at;  // the baseline start of the piece, in device pixels
    QString text;
    qreal width = 0;  // its advance
    QFont font;       // the font it is drawn with
};

// A line of painted pieces (those on one baseline): from the left edge of its leftmost piece to the
// right edge of its rightmost.
struct PaintedLine {
    qreal baseline = 0;
    qreal left = 0;
    qreal right = 0;
};

// The lines of `pieces`, from the top.
inline std::vector<PaintedLine> paintedLines(const std::vector<PaintedText>& pieces) {
    std::vector<PaintedLine> lines;
    for (const PaintedText& p : pieces) {
        auto line = std::find_if(lines.begin(), lines.end(), [&](const PaintedLine& l) { return qAbs(l.baseline - p.at.y()) < 0.5; });
        if (line == lines.end()) {
            lines.push_back({p.at.y(), p.at.x(), p.at.x() + p.width});
            continue;
        }
        line->left = std::min(line->left, p.at.x());
        line->right = std::max(line->right, p.at.x() + p.width);
    }
    std::sort(lines.begin(), lines.end(), [](const PaintedLine& a, const PaintedLine& b) { return a.baseline < b.baseline; });
    return lines;
}

class PaintedTextDevice : public QPaintDevice {
public:
    explicit PaintedTextDevice(QSize size = QSize(1600, 400)) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<PaintedText>& pieces() const { return engine_.pieces; }
    void clear() { engine_.pieces.clear(); }
    // The left edge of the first piece holding `text`, or -1.
    qreal leftOf(const QString& text) const {
        for (const PaintedText& p : engine_.pieces)
            if (p.text.contains(text)) return p.at.x();
        return -1;
    }

    // Whether `first` reads before `second` from the left: both in one piece (a piece is a run of
    // one direction, and a run holding digits reads left to right), or in pieces placed from the
    // left in that order. "-" before "3" is a count below 0 as the user reads it.
    bool readsLeftToRight(const QString& first, const QString& second) const {
        for (const PaintedText& p : engine_.pieces)
            if (p.text.contains(first + second)) return true;
        const qreal a = leftOf(first), b = leftOf(second);
        return a >= 0 && b >= 0 && a < b;
    }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            pieces.push_back({transform.map(p), item.text(), item.width() * transform.m11(), item.font()});
        }
        Type type() const override { return User; }
        QTransform transform;
        std::vector<PaintedText> pieces;
    };
    mutable Engine engine_;
    QSize size_;
};

}  // namespace vantrel::test
