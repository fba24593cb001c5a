#include "app/theme/marks_font.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace vantrel {

namespace {

// Font units. The ascent and descent sit below every UI font's (their lines are well over an em).
constexpr int kUnitsPerEm = 1000;
constexpr int kAscent = 300;
constexpr int kDescent = 50;

enum MarkGlyph : uint16_t { notdef, invisible, space, narrowSpace, downTriangle, glyphCount };

struct GlyphMetrics {
    uint16_t advance;
};
constexpr std::array<GlyphMetrics, glyphCount> kMetrics{{{0}, {0}, {250}, {200}, {600}}};

// The character → glyph map. The invisible ones: the Arabic letter mark, the zero-width space, the
// left-to-right and right-to-left marks, embeddings and overrides, the word joiner, the isolates
// and the byte-order mark (zero-width no-break space).
const std::map<char32_t, MarkGlyph>& characterMap() {
    static const std::map<char32_t, MarkGlyph> map = [] {
        std::map<char32_t, MarkGlyph> m;
        for (char32_t c : {U'\u061C', U'\u200B', U'\u200E', U'\u200F', U'\u202A', U'\u202B', U'\u202C', U'\u202D',
                           U'\u202E', U'\u2060', U'\u2066', U'\u2067', U'\u2068', U'\u2069', U'\uFEFF'})
            m[c] = invisible;
        // Shaping puts the font's space in place of ignorable characters: it has one.
        m[U' '] = space;
        m[U'\u202F'] = narrowSpace;
        m[U'\u25BE'] = downTriangle;
        return m;
    }();
    return map;
}

class Writer {
public:
    void u8(uint8_t v) { bytes_.append(char(v)); }
    void u16(uint16_t v) {
        u8(uint8_t(v >> 8));
        u8(uint8_t(v));
    }
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v) {
        u16(uint16_t(v >> 16));
        u16(uint16_t(v));
    }
    void tag(const char* t) { bytes_.append(t, 4); }
    void raw(const QByteArray& b) { bytes_.append(b); }
    void zeros(int n) { bytes_.append(QByteArray(n, '\0')); }
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

// The down-pointing triangle: one contour of three on-curve points, clockwise.
QByteArray triangleGlyph() {
    const std::array<std::pair<int16_t, int16_t>, 3> points{{{80, 500}, {520, 500}, {300, 180}}};
    Writer w;
    w.i16(1);                   // one contour
    w.i16(80), w.i16(180);      // xMin, yMin
    w.i16(520), w.i16(500);     // xMax, yMax
    w.u16(2);                   // the contour ends on point 2
    w.u16(0);                   // no instructions
    for (int i = 0; i < 3; ++i) w.u8(0x01);  // on curve, coordinates as 16-bit deltas
    int16_t last = 0;
    for (const auto& p : points) w.i16(int16_t(p.first - std::exchange(last, p.first)));
    last = 0;
    for (const auto& p : points) w.i16(int16_t(p.second - std::exchange(last, p.second)));
    while (w.bytes().size() % 4) w.u8(0);
    return w.bytes();
}

QByteArray headTable() {
    Writer w;
    w.u32(0x00010000);  // version
    w.u32(0x00010000);  // font revision
    w.u32(0);           // checksum adjustment, set once the file is whole
    w.u32(0x5F0F3CF5);  // magic
    w.u16(0x000B);      // baseline and left side bearing at 0, integer scaling
    w.u16(kUnitsPerEm);
    w.zeros(16);  // created, modified
    w.i16(0), w.i16(0), w.i16(520), w.i16(500);
    w.u16(0);  // mac style
    w.u16(8);  // smallest readable size
    w.i16(2);  // direction hint
    w.i16(0);  // short loca offsets
    w.i16(0);  // glyph data format
    return w.bytes();
}

QByteArray hheaTable() {
    Writer w;
    w.u32(0x00010000);
    w.i16(kAscent), w.i16(-kDescent), w.i16(0);  // ascender, descender, line gap
    w.u16(600);                                   // widest advance
    w.i16(0), w.i16(0), w.i16(520);               // min left and right bearings, max extent
    w.i16(1), w.i16(0), w.i16(0);                 // upright caret
    w.zeros(8);
    w.i16(0);  // metric data format
    w.u16(glyphCount);
    return w.bytes();
}

QByteArray hmtxTable() {
    Writer w;
    for (const GlyphMetrics& m : kMetrics) w.u16(m.advance), w.i16(0);
    return w.bytes();
}

QByteArray maxpTable() {
    Writer w;
    w.u32(0x00010000);
    w.u16(glyphCount);
    w.u16(3), w.u16(1);  // most points and contours of a glyph
    w.u16(0), w.u16(0);  // composites
    w.u16(2);            // zones
    w.zeros(16);         // twilight points, storage, functions, instructions, stack, sizes, components
    return w.bytes();
}

void locaAndGlyf(QByteArray& loca, QByteArray& glyf) {
    Writer l;
    for (int g = 0; g < glyphCount; ++g) {
        l.u16(uint16_t(glyf.size() / 2));
        if (g == downTriangle) glyf += triangleGlyph();
    }
    l.u16(uint16_t(glyf.size() / 2));
    loca = l.bytes();
}

QByteArray cmapTable() {
    // Format 4, one segment per character, and the closing 0xFFFF segment.
    std::vector<std::pair<uint16_t, uint16_t>> segments;
    for (const auto& [c, g] : characterMap()) segments.emplace_back(uint16_t(c), uint16_t(g));
    segments.emplace_back(0xFFFF, 0);
    const int segCount = int(segments.size());
    int power = 1, log = 0;
    while (power * 2 <= segCount) power *= 2, ++log;
    Writer s;
    s.u16(4);
    s.u16(uint16_t(16 + 8 * segCount));
    s.u16(0);
    s.u16(uint16_t(2 * segCount));
    s.u16(uint16_t(2 * power));
    s.u16(uint16_t(log));
    s.u16(uint16_t(2 * segCount - 2 * power));
    for (const auto& seg : segments) s.u16(seg.first);
    s.u16(0);
    for (const auto& seg : segments) s.u16(seg.first);
    for (const auto& seg : segments) s.u16(seg.first == 0xFFFF ? 1 : uint16_t(seg.second - seg.first));
    for (size_t i = 0; i < segments.size(); ++i) s.u16(0);

    Writer w;
    w.u16(0);
    w.u16(1);
    w.u16(3), w.u16(1), w.u32(12);  // Windows, Unicode BMP
    w.raw(s.bytes());
    return w.bytes();
}

QByteArray os2Table() {
    Writer w;
    w.u16(4);
    w.i16(250);         // average width
    w.u16(400), w.u16(5), w.u16(0);  // regular weight, normal width, installable
    w.i16(650), w.i16(600), w.i16(0), w.i16(75);   // subscript
    w.i16(650), w.i16(600), w.i16(0), w.i16(350);  // superscript
    w.i16(50), w.i16(250);  // strikeout
    w.i16(0);               // family class
    w.zeros(10);            // panose
    w.u32(1u << 13 | 1u << 31), w.u32(1u << (45 - 32)), w.u32(0), w.u32(0);  // Arabic, punctuation, shapes
    w.tag("VNTR");
    w.u16(0x00C0);  // regular, and the typographic metrics are the ones to use
    w.u16(0x0020), w.u16(0xFEFF);
    w.i16(kAscent), w.i16(-kDescent), w.i16(0);
    w.u16(kAscent), w.u16(kDescent);
    w.u32(1), w.u32(0);  // Latin 1 code page
    w.i16(0), w.i16(0);  // x height, cap height
    w.u16(0), w.u16(0x20), w.u16(1);
    return w.bytes();
}

QByteArray nameTable() {
    const QString family = marksFontFamily();
    const std::array<std::pair<uint16_t, QString>, 4> names{{{1, family},
                                                            {2, QStringLiteral("Regular")},
                                                            {4, family},
                                                            {6, QString(family).remove(QLatin1Char(' '))}}};
    Writer strings;
    Writer w;
    w.u16(0);
    w.u16(uint16_t(names.size()));
    w.u16(uint16_t(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        const int offset = int(strings.bytes().size());
        for (QChar c : text) strings.u16(c.unicode());
        w.u16(3), w.u16(1), w.u16(0x0409), w.u16(id);
        w.u16(uint16_t(text.size() * 2)), w.u16(uint16_t(offset));
    }
    w.raw(strings.bytes());
    return w.bytes();
}

QByteArray postTable() {
    Writer w;
    w.u32(0x00030000);
    w.u32(0);              // upright
    w.i16(-100), w.i16(50);  // underline
    w.u32(0);              // proportional
    w.zeros(16);
    return w.bytes();
}

uint32_t checksum(const QByteArray& table) {
    QByteArray padded = table;
    while (padded.size() % 4) padded.append('\0');
    uint32_t sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4) sum += qFromBigEndian<uint32_t>(padded.constData() + i);
    return sum;
}

}  // namespace

QString marksFontFamily() { return QStringLiteral("Vantrel Marks"); }

const std::vector<char32_t>& marksFontCharacters() {
    static const std::vector<char32_t> characters = [] {
        std::vector<char32_t> out;
        for (const auto& entry : characterMap()) out.push_back(entry.first);
        return out;
    }();
    return characters;
}

QByteArray marksFontData() {
    static const QByteArray font = [] {
        QByteArray loca, glyf;
        locaAndGlyf(loca, glyf);
        // In the order of their tags, as the table directory lists them.
        const std::array<std::pair<const char*, QByteArray>, 10> tables{{{"OS/2", os2Table()},
                                                                         {"cmap", cmapTable()},
                                                                         {"glyf", glyf},
                                                                         {"head", headTable()},
                                                                         {"hhea", hheaTable()},
                                                                         {"hmtx", hmtxTable()},
                                                                         {"loca", loca},
                                                                         {"maxp", maxpTable()},
                                                                         {"name", nameTable()},
                                                                         {"post", postTable()}}};
        const int count = int(tables.size());
        int power = 1, log = 0;
        while (power * 2 <= count) power *= 2, ++log;
        Writer w;
        w.u32(0x00010000);
        w.u16(uint16_t(count));
        w.u16(uint16_t(16 * power)), w.u16(uint16_t(log)), w.u16(uint16_t(16 * count - 16 * power));
        uint32_t offset = uint32_t(12 + 16 * count);
        qsizetype headAt = 0;
        for (const auto& [tag, data] : tables) {
            w.tag(tag);
            w.u32(checksum(data));
            w.u32(offset);
            w.u32(uint32_t(data.size()));
            if (qstrcmp(tag, "head") == 0) headAt = offset;
            offset += uint32_t((data.size() + 3) / 4 * 4);
        }
        for (const auto& entry : tables) {
            w.raw(entry.second);
            while (w.bytes().size() % 4) w.u8(0);
        }
        QByteArray& bytes = w.bytes();
        qToBigEndian<uint32_t>(0xB1B0AFBA - checksum(bytes), bytes.data() + headAt + 8);
        return bytes;
    }();
    return font;
}

}  // namespace vantrel
