#include "core/print/pdf_text_trace.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace vantrel::pdf {

namespace {

// A glyph of a line, told apart from the others by where it stands: the glyph runs of a part of the
// line place each glyph exactly where the runs of the whole line do.
using GlyphSpot = std::tuple<quint32, qint64, qint64>;

GlyphSpot spotOf(quint32 glyph, const QPointF& position) {
    return {glyph, std::llround(position.x() * 64), std::llround(position.y() * 64)};
}

QString faceOf(const QRawFont& font) { return font.familyName() + QLatin1Char('|') + font.styleName(); }

int findRoot(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

}  // namespace

void TextTrace::noteLine(const QTextLine& line, const QString& text) {
    struct Placed {
        QRawFont font;
        quint32 glyph;
    };
    // The glyphs in the order QTextLine::draw hands them to the paint engine: items in visual order,
    // each item's glyphs as shaped.
    std::vector<Placed> placed;
    std::map<GlyphSpot, int> byPlace;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < ids.size(); ++i) {
            byPlace.emplace(spotOf(ids[i], positions[i]), int(placed.size()));
            placed.push_back({run.rawFont(), ids[i]});
        }
    }
    if (placed.empty()) return;

    // Qt 6.4 tells no glyph's characters directly; the runs of one character give the glyphs of its
    // cluster. Characters that share a glyph (a ligature) and glyphs that share a character (a letter
    // with its marks) make one cluster.
    const int first = line.textStart();
    const int count = line.textLength();
    std::vector<int> parent(placed.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> glyphOfChar(size_t(count), -1);
    // QTextLine::draw leaves out the glyph of a typed line break (U+2028, U+2029).
    std::vector<bool> drawn(placed.size(), true);
    for (int c = 0; c < count; ++c) {
        const QChar ch = text.at(first + c);
        const bool lineBreak = ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator;
        for (const QGlyphRun& run : line.glyphRuns(first + c, 1)) {
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const auto found = byPlace.find(spotOf(ids[i], positions[i]));
                if (found == byPlace.end()) continue;
                if (lineBreak) {
                    drawn[size_t(found->second)] = false;
                    continue;
                }
                int& mine = glyphOfChar[size_t(c)];
                if (mine < 0) mine = found->second;
                else parent[size_t(findRoot(parent, found->second))] = findRoot(parent, mine);
            }
        }
    }

    // Within a cluster, a character goes to the glyph its font maps it to when that glyph is in the
    // cluster (a mark drawn on its own), the rest to the cluster's first glyph.
    std::map<int, std::vector<int>> charsOfCluster;  // root glyph → character offsets in logical order
    for (int c = 0; c < count; ++c)
        if (glyphOfChar[size_t(c)] >= 0) charsOfCluster[findRoot(parent, glyphOfChar[size_t(c)])].push_back(c);
    std::vector<QString> texts(placed.size());
    std::map<int, std::vector<int>> glyphsOfCluster;
    for (int g = 0; g < int(placed.size()); ++g) glyphsOfCluster[findRoot(parent, g)].push_back(g);
    for (const auto& [root, chars] : charsOfCluster) {
        const std::vector<int>& glyphs = glyphsOfCluster[root];
        std::vector<std::vector<int>> assigned(glyphs.size());
        for (size_t k = 0; k < chars.size(); ++k) {
            int c = chars[k];
            // A surrogate pair is one character.
            QString one(text.at(first + c));
            if (one.at(0).isHighSurrogate() && k + 1 < chars.size() && chars[k + 1] == c + 1) {
                one += text.at(first + c + 1);
                ++k;
            }
            size_t to = 0;
            if (glyphs.size() > 1) {
                const QList<quint32> mapped = placed[size_t(glyphs.front())].font.glyphIndexesForString(one);
                for (size_t j = 0; j < glyphs.size(); ++j)
                    if (mapped.size() == 1 && mapped.front() == placed[size_t(glyphs[j])].glyph) to = j;
            }
            assigned[to].push_back(c);
            if (one.size() == 2) assigned[to].push_back(c + 1);
        }
        for (size_t j = 0; j < glyphs.size(); ++j) {
            std::sort(assigned[j].begin(), assigned[j].end());
            QString& t = texts[size_t(glyphs[j])];
            for (int c : assigned[j]) t += text.at(first + c);
        }
    }

    int previous = -1;
    for (size_t g = 0; g < placed.size(); ++g) {
        if (!drawn[g]) continue;
        const bool same = previous >= 0 && findRoot(parent, previous) == findRoot(parent, int(g));
        glyphs_.push_back({faceOf(placed[g].font), placed[g].glyph, texts[g], same});
        previous = int(g);
    }
}

}  // namespace vantrel::pdf
