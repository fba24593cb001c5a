#include "core/print/pdf_text_layer.h"

#include "core/print/qpdf_bytes.h"

#include <QHash>
#include <QPointF>
#include <QtDebug>

// No use of qpdf's old PointerHolder: silence its transition notice.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>

namespace vantrel::pdf {

// Readers such as pdftotext rebuild words from where each glyph's box lies: a glyph's box starts at
// its origin and is as wide as the font's width for its code (/W), and a gap between two boxes wider
// than a tenth of the font size reads as a space. Qt places every glyph with its own Td, relative to
// the line's start, so /W never moves anything drawn; it only shapes those boxes. So the text layer
// is written without touching a glyph's picture or place:
// - each code's ToUnicode entry is the text its glyph stands for;
// - a right-to-left run, which Qt shows glyph by glyph from right to left, is shown from left to
//   right (readers join a glyph to the word before it only when it follows that word on the line);
// - a glyph whose box would end short of the next glyph (kerning after ر, ز, و…) or that stands for
//   different texts in different places is shown with a code of its own: a new CID that draws the
//   same glyph (CIDToGIDMap) with the width or text of that place.

namespace {

// One operator of a content stream with its operands, and where it stands in the stream's bytes.
struct Op {
    std::string name;
    std::vector<QPDFTokenizer::Token> operands;
    size_t start = 0;  // the first operand, or the operator when it has none
    size_t end = 0;    // just after the operator
};

// One Tj of a content stream: the codes it shows, two bytes each (the fonts Qt embeds are
// Identity-H CID fonts).
struct Shown {
    size_t op = 0;
    QPDFObjGen font;
    std::vector<int> codes;
    bool duplicate = false;            // inside Qt's own empty /ActualText span (a synthesized bold's second pass)
    std::vector<size_t> traceIndexes;  // per code
    std::vector<int> widths;           // per code: the box width it needs, thousandths of the font size
    std::vector<int> newCodes;         // per code
};

// A text object as Qt writes it: BT, Tf and Tm, then pairs of "x y Td <code> Tj", then ET.
struct TextObject {
    size_t firstMove = 0;  // op index of the first Td
    size_t lastShow = 0;   // op index of the last Tj
    double fontSize = 0;
    std::vector<size_t> shown;  // indexes into PageContent::shown, in content order
    std::vector<QPointF> at;    // where each is shown, in the object's text space
    bool leftwards = false;     // shown from right to left
    std::vector<size_t> order;  // the order to show them in, indexes into `shown`
};

struct PageContent {
    QPDFPageObjectHelper page;
    std::string data;
    std::vector<Op> ops;
    std::vector<Shown> shown;
    std::vector<TextObject> objects;
};

// What a Type0 font says of its codes.
struct FontCodes {
    QPDFObjectHandle type0;
    QPDFObjectHandle cidFont;
    int defaultWidth = 1000;
    std::map<int, int> widths;
    std::vector<int> gids;  // per CID; empty: CID and GID are the same
    int count = 0;          // CIDs 0 … count − 1 exist
};

std::string numberText(double value) {
    std::string s = QByteArray::number(value, 'f', 6).toStdString();
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

double numberOf(const QPDFTokenizer::Token& t) { return QByteArray::fromStdString(t.getValue()).toDouble(); }

bool isNumber(const QPDFTokenizer::Token& t) {
    return t.getType() == QPDFTokenizer::tt_integer || t.getType() == QPDFTokenizer::tt_real;
}

// Reads a page's operators, its Tj operators and its text objects as Qt writes them. Throws
// std::runtime_error on what Qt does not write (inline images, TJ, unreadable tokens, a font that is
// not a CID font).
void readContent(PageContent& content) {
    auto input = std::shared_ptr<InputSource>(new BufferInputSource("content", content.data));
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    Op op;
    bool hasStart = false;
    for (;;) {
        const QPDFTokenizer::Token token = tokenizer.readToken(input, "content", true);
        const auto type = token.getType();
        if (type == QPDFTokenizer::tt_eof) break;
        if (type == QPDFTokenizer::tt_bad || type == QPDFTokenizer::tt_inline_image)
            throw std::runtime_error("unexpected content");
        if (!hasStart) {
            op.start = size_t(input->getLastOffset());
            hasStart = true;
        }
        if (type != QPDFTokenizer::tt_word) {
            op.operands.push_back(token);
            continue;
        }
        op.name = token.getValue();
        op.end = size_t(input->tell());
        if (op.name == "BI" || op.name == "ID" || op.name == "TJ" || op.name == "'" || op.name == "\"")
            throw std::runtime_error("unexpected content");
        content.ops.push_back(std::move(op));
        op = Op();
        hasStart = false;
    }

    QPDFObjectHandle fonts = content.page.getAttribute("/Resources", false);
    fonts = fonts.isDictionary() ? fonts.getKey("/Font") : QPDFObjectHandle::newNull();
    std::vector<bool> spans;  // marked-content nesting: true for an /ActualText span
    QPDFObjGen font;
    std::map<size_t, size_t> shownAt;  // op index → index in content.shown
    for (size_t i = 0; i < content.ops.size(); ++i) {
        const Op& o = content.ops[i];
        if (o.name == "Tf" && !o.operands.empty() && o.operands.front().getType() == QPDFTokenizer::tt_name) {
            QPDFObjectHandle f =
                fonts.isDictionary() ? fonts.getKey(o.operands.front().getValue()) : QPDFObjectHandle::newNull();
            if (!f.isDictionary() || !f.getKey("/Subtype").isNameAndEquals("/Type0"))
                throw std::runtime_error("a font that is not a CID font");
            font = f.getObjGen();
        } else if (o.name == "BDC" || o.name == "BMC") {
            spans.push_back(std::any_of(o.operands.begin(), o.operands.end(), [](const auto& t) {
                return t.getType() == QPDFTokenizer::tt_name && t.getValue() == "/ActualText";
            }));
        } else if (o.name == "EMC") {
            if (!spans.empty()) spans.pop_back();
        } else if (o.name == "Tj") {
            Shown s;
            s.op = i;
            s.font = font;
            s.duplicate = std::find(spans.begin(), spans.end(), true) != spans.end();
            for (const auto& t : o.operands) {
                if (t.getType() != QPDFTokenizer::tt_string) continue;
                const std::string bytes = t.getValue();
                for (size_t b = 0; b + 1 < bytes.size(); b += 2)
                    s.codes.push_back((uchar(bytes[b]) << 8) | uchar(bytes[b + 1]));
            }
            shownAt[i] = content.shown.size();
            content.shown.push_back(std::move(s));
        }
    }

    const std::vector<Op>& ops = content.ops;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].name != "BT") continue;
        TextObject object;
        size_t j = i + 1;
        for (; j < ops.size() && (ops[j].name == "Tf" || ops[j].name == "Tm"); ++j)
            if (ops[j].name == "Tf" && ops[j].operands.size() == 2 && isNumber(ops[j].operands[1]))
                object.fontSize = numberOf(ops[j].operands[1]);
        object.firstMove = j;
        double x = 0, y = 0;
        while (j + 1 < ops.size() && ops[j].name == "Td" && ops[j].operands.size() == 2 &&
               isNumber(ops[j].operands[0]) && isNumber(ops[j].operands[1]) && ops[j + 1].name == "Tj" &&
               ops[j + 1].operands.size() == 1) {
            x += numberOf(ops[j].operands[0]);
            y += numberOf(ops[j].operands[1]);
            const Shown& s = content.shown[shownAt[j + 1]];
            if (s.codes.size() != 1 || s.duplicate) break;
            object.shown.push_back(shownAt[j + 1]);
            object.at.emplace_back(x, y);
            j += 2;
        }
        if (j >= ops.size() || ops[j].name != "ET" || object.shown.empty() || object.fontSize <= 0) continue;
        object.lastShow = j - 1;
        object.leftwards = object.at.size() > 1 && object.at.front().x() > object.at.back().x();
        content.objects.push_back(std::move(object));
        i = j;
    }
}

FontCodes readFontCodes(QPDF& pdf, const QPDFObjGen& font) {
    FontCodes f;
    f.type0 = pdf.getObject(font);
    QPDFObjectHandle descendants = f.type0.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() != 1)
        throw std::runtime_error("a font without one CID font");
    f.cidFont = descendants.getArrayItem(0);
    if (!f.cidFont.isDictionary() || !f.cidFont.getKey("/Subtype").isNameAndEquals("/CIDFontType2") ||
        !f.type0.getKey("/Encoding").isNameAndEquals("/Identity-H"))
        throw std::runtime_error("a font other than a TrueType CID font in Identity-H");
    if (f.cidFont.getKey("/DW").isNumber()) f.defaultWidth = int(f.cidFont.getKey("/DW").getNumericValue());
    QPDFObjectHandle w = f.cidFont.getKey("/W");
    if (w.isArray()) {
        std::vector<QPDFObjectHandle> items = w.getArrayAsVector();
        for (size_t i = 0; i + 1 < items.size();) {
            if (!items[i].isInteger()) throw std::runtime_error("an unreadable /W");
            const int first = items[i].getIntValueAsInt();
            if (items[i + 1].isArray()) {
                std::vector<QPDFObjectHandle> widths = items[i + 1].getArrayAsVector();
                for (size_t k = 0; k < widths.size(); ++k)
                    f.widths[first + int(k)] = int(std::lround(widths[k].getNumericValue()));
                i += 2;
            } else if (i + 2 < items.size() && items[i + 1].isInteger() && items[i + 2].isNumber()) {
                for (int c = first; c <= items[i + 1].getIntValueAsInt(); ++c)
                    f.widths[c] = int(std::lround(items[i + 2].getNumericValue()));
                i += 3;
            } else {
                throw std::runtime_error("an unreadable /W");
            }
        }
    }
    if (!f.widths.empty()) f.count = f.widths.rbegin()->first + 1;
    QPDFObjectHandle map = f.cidFont.getKey("/CIDToGIDMap");
    if (map.isStream()) {
        const std::shared_ptr<Buffer> data = map.getStreamData();
        for (size_t i = 0; i + 1 < data->getSize(); i += 2)
            f.gids.push_back((data->getBuffer()[i] << 8) | data->getBuffer()[i + 1]);
        f.count = std::max(f.count, int(f.gids.size()));
    } else if (!map.isNull() && !map.isNameAndEquals("/Identity")) {
        throw std::runtime_error("an unreadable /CIDToGIDMap");
    }
    return f;
}

std::string hex4(int code) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
    return out;
}

// UTF-16BE hexadecimal, as a CMap writes Unicode.
std::string utf16Hex(const QString& text) {
    std::string out;
    for (const QChar c : text) out += hex4(c.unicode());
    return out;
}

bool rightToLeft(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
}

// The text a code is mapped to. Readers place the characters of one glyph from left to right and
// then, as for every right-to-left run, read the run backwards: a right-to-left ligature (لا, the
// "ين" of some fonts) is mapped to its letters last first, so that it reads back as typed, letters
// a search finds, not a presentation form that only a compatibility normalisation turns back into
// letters.
QString readableText(const QString& text) {
    if (text.size() < 2 || !rightToLeft(text)) return text;
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.direction() == QChar::DirL; })) return text;
    QString reversed;
    reversed.reserve(text.size());
    for (qsizetype i = text.size(); i > 0; --i) {
        // A surrogate pair stays in its order.
        if (i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate()) {
            reversed += text.mid(i - 2, 2);
            --i;
        } else {
            reversed += text[i - 1];
        }
    }
    return reversed;
}

std::string toUnicodeCMap(const std::map<int, QString>& texts) {
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<int, QString>> entries;
    for (const auto& [code, text] : texts)
        if (!text.isEmpty()) entries.emplace_back(code, readableText(text));
    // A CMap block holds at most 100 entries.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += std::to_string(n) + " beginbfchar\n";
        for (size_t j = i; j < i + n; ++j)
            out += "<" + hex4(entries[j].first) + "> <" + utf16Hex(entries[j].second) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// A piece of a content stream replaced by other bytes.
struct Edit {
    size_t start;
    size_t end;
    std::string bytes;
};

std::string showCodes(const std::vector<int>& codes) {
    std::string out = "<";
    for (const int c : codes) out += hex4(c);
    return out + "> Tj";
}

// The order to show an object's glyphs in: left to right by clusters, each cluster's glyphs in their
// own order (a letter before its marks, which readers then join to it).
std::vector<size_t> showingOrder(const PageContent& content, const TextObject& object,
                                 const std::vector<DrawnGlyph>& drawn) {
    std::vector<std::vector<size_t>> clusters;
    for (size_t k = 0; k < object.shown.size(); ++k) {
        if (clusters.empty() || !drawn[content.shown[object.shown[k]].traceIndexes[0]].sameCluster)
            clusters.emplace_back();
        clusters.back().push_back(k);
    }
    if (object.leftwards) std::reverse(clusters.begin(), clusters.end());
    std::vector<size_t> order;
    for (const auto& cluster : clusters) order.insert(order.end(), cluster.begin(), cluster.end());
    return order;
}

}  // namespace

QByteArray withTextLayer(const QByteArray& bytes, const TextTrace& trace) {
    QPDF pdf;
    try {
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document.pdf", bytes.constData(), size_t(bytes.size()));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot read the PDF: ") + e.what());
    }
    auto leftAsWritten = [&](const std::string& why) {
        qWarning("PDF text layer left as written: %s", why.c_str());
        return bytes;
    };
    const std::vector<DrawnGlyph>& drawn = trace.glyphs();
    std::vector<PageContent> pages;
    std::map<QPDFObjGen, FontCodes> fonts;
    try {
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            Pl_Buffer buffer("content");
            page.pipeContents(&buffer);
            std::unique_ptr<Buffer> data(buffer.getBuffer());
            PageContent content{
                page, std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), {}, {}, {}};
            readContent(content);
            for (const Shown& s : content.shown)
                if (!fonts.count(s.font)) fonts.emplace(s.font, readFontCodes(pdf, s.font));
            pages.push_back(std::move(content));
        }
    } catch (const std::exception& e) {
        return leftAsWritten(e.what());
    }

    // Pair each glyph shown with the next one drawn. The pairing holds only if every font of the PDF
    // is one face of the trace and each of its codes one glyph of that face, both ways.
    std::map<QPDFObjGen, QString> faceOfFont;
    std::map<QString, QPDFObjGen> fontOfFace;
    std::map<std::pair<QPDFObjGen, int>, quint32> glyphOfCode;
    std::map<std::pair<QString, quint32>, int> codeOfGlyph;
    size_t next = 0;
    for (PageContent& content : pages) {
        for (Shown& s : content.shown) {
            if (s.duplicate) continue;
            for (const int code : s.codes) {
                if (next >= drawn.size()) return leftAsWritten("more glyphs shown than drawn");
                const DrawnGlyph& d = drawn[next];
                s.traceIndexes.push_back(next++);
                const QString face = faceOfFont.emplace(s.font, d.font).first->second;
                const QPDFObjGen font = fontOfFace.emplace(d.font, s.font).first->second;
                if (face != d.font || font != s.font) return leftAsWritten("fonts do not pair up");
                if (glyphOfCode.emplace(std::pair(s.font, code), d.glyph).first->second != d.glyph ||
                    codeOfGlyph.emplace(std::pair(d.font, d.glyph), code).first->second != code)
                    return leftAsWritten("glyphs do not pair up");
                const FontCodes& f = fonts.at(s.font);
                const auto w = f.widths.find(code);
                s.widths.push_back(w != f.widths.end() ? w->second : f.defaultWidth);
            }
        }
    }
    if (next != drawn.size()) return leftAsWritten("fewer glyphs shown than drawn");

    // Boxes that reach the next cluster of their run, in the order the run is read on the page.
    for (PageContent& content : pages) {
        for (TextObject& object : content.objects) {
            object.order = showingOrder(content, object, drawn);
            std::vector<size_t> starts;  // of clusters, in showing order
            for (const size_t k : object.order)
                if (!drawn[content.shown[object.shown[k]].traceIndexes[0]].sameCluster || starts.empty())
                    starts.push_back(k);
            for (size_t k = 0; k + 1 < starts.size(); ++k) {
                const QPointF& here = object.at[starts[k]];
                const QPointF& there = object.at[starts[k + 1]];
                if (std::abs(there.y() - here.y()) > 1e-6) continue;
                Shown& s = content.shown[object.shown[starts[k]]];
                const int reach = int(std::lround((there.x() - here.x()) * 1000 / object.fontSize));
                // A gap of up to half the font size is kerning; anything wider is not the next letter of
                // a word (runs hold their spaces as glyphs of their own).
                if (reach > s.widths[0] && reach <= s.widths[0] + 500) s.widths[0] = reach;
            }
        }
    }

    // Each code keeps the width and text it has most often; its other widths and texts get new codes.
    using Usage = std::pair<int, QString>;                                                // width, text
    std::map<std::pair<QPDFObjGen, int>, std::vector<std::pair<Usage, int>>> usesOfCode;  // first-seen order, counts
    for (const PageContent& content : pages)
        for (const Shown& s : content.shown)
            for (size_t i = 0; i < s.traceIndexes.size(); ++i) {
                const Usage use{s.widths[i], drawn[s.traceIndexes[i]].text};
                auto& uses = usesOfCode[{s.font, s.codes[i]}];
                auto it = std::find_if(uses.begin(), uses.end(), [&](const auto& e) { return e.first == use; });
                if (it == uses.end()) uses.emplace_back(use, 1);
                else ++it->second;
            }
    std::map<std::pair<QPDFObjGen, int>, std::map<Usage, int>> codeOfUse;
    std::map<QPDFObjGen, std::map<int, Usage>> usageOfCode;  // every code of each font, old and new
    std::map<QPDFObjGen, std::map<int, int>> sourceOfNewCode;
    for (const auto& [key, uses] : usesOfCode) {
        FontCodes& f = fonts.at(key.first);
        const auto best = std::max_element(uses.begin(), uses.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [use, count] : uses) {
            int code = key.second;
            if (use != best->first) {
                code = f.count++;
                sourceOfNewCode[key.first][code] = key.second;
            }
            codeOfUse[key][use] = code;
            usageOfCode[key.first][code] = use;
        }
    }
    for (const auto& [font, f] : fonts)
        if (f.count > 0x10000) return leftAsWritten("too many glyph codes");

    for (auto& [font, f] : fonts) {
        std::map<int, QString> texts;
        for (const auto& [code, use] : usageOfCode[font]) {
            f.widths[code] = use.first;
            texts[code] = use.second;
        }
        f.type0.replaceKey("/ToUnicode", pdf.newStream(toUnicodeCMap(texts)));
        QPDFObjectHandle widths = QPDFObjectHandle::newArray();
        for (int code = 0; code < f.count; ++code)
            widths.appendItem(QPDFObjectHandle::newInteger(f.widths.count(code) ? f.widths[code] : f.defaultWidth));
        QPDFObjectHandle w = QPDFObjectHandle::newArray();
        w.appendItem(QPDFObjectHandle::newInteger(0));
        w.appendItem(widths);
        f.cidFont.replaceKey("/W", w);
        const std::map<int, int>& sources = sourceOfNewCode[font];
        if (sources.empty()) continue;
        // New codes draw the glyphs of the codes they come from.
        auto gidOf = [&](int code) {
            return f.gids.empty() ? code : (code < int(f.gids.size()) ? f.gids[size_t(code)] : 0);
        };
        std::string map;
        for (int code = 0; code < f.count; ++code) {
            const auto source = sources.find(code);
            const int gid = gidOf(source != sources.end() ? source->second : code);
            map += char(gid >> 8);
            map += char(gid & 0xFF);
        }
        f.cidFont.replaceKey("/CIDToGIDMap", pdf.newStream(map));
        QPDFObjectHandle descriptor = f.cidFont.getKey("/FontDescriptor");
        if (descriptor.isDictionary() && descriptor.getKey("/CIDSet").isStream()) {
            const std::shared_ptr<Buffer> old = descriptor.getKey("/CIDSet").getStreamData();
            std::string set(reinterpret_cast<const char*>(old->getBuffer()), old->getSize());
            set.resize(size_t(f.count + 7) / 8, '\0');
            for (const auto& [code, source] : sources)
                set[size_t(code) / 8] = char(uchar(set[size_t(code) / 8]) | (0x80 >> (code % 8)));
            descriptor.replaceKey("/CIDSet", pdf.newStream(set));
        }
    }

    for (PageContent& content : pages) {
        for (Shown& s : content.shown) {
            s.newCodes = s.codes;
            for (size_t i = 0; i < s.traceIndexes.size(); ++i)
                s.newCodes[i] = codeOfUse[{s.font, s.codes[i]}][{s.widths[i], drawn[s.traceIndexes[i]].text}];
        }
        std::vector<Edit> edits;
        std::set<size_t> inObjects;
        for (const TextObject& object : content.objects) {
            bool recoded = false;
            for (const size_t i : object.shown) {
                inObjects.insert(i);
                recoded = recoded || content.shown[i].newCodes != content.shown[i].codes;
            }
            if (!object.leftwards && !recoded) continue;
            std::string out;
            QPointF at;
            for (const size_t k : object.order) {
                const QPointF& to = object.at[k];
                out += numberText(to.x() - at.x()) + " " + numberText(to.y() - at.y()) + " Td " +
                       showCodes(content.shown[object.shown[k]].newCodes) + "\n";
                at = to;
            }
            edits.push_back({content.ops[object.firstMove].start, content.ops[object.lastShow].end, out});
        }
        for (size_t i = 0; i < content.shown.size(); ++i) {
            const Shown& s = content.shown[i];
            if (!inObjects.count(i) && s.newCodes != s.codes)
                edits.push_back({content.ops[s.op].start, content.ops[s.op].end, showCodes(s.newCodes)});
        }
        if (edits.empty()) continue;  // the page's content stays as written
        std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
        std::string data;
        size_t copied = 0;
        for (const Edit& e : edits) {
            data.append(content.data, copied, e.start - copied);
            data += e.bytes;
            copied = e.end;
        }
        data.append(content.data, copied, std::string::npos);
        content.page.getObjectHandle().replaceKey("/Contents", pdf.newStream(data));
    }

    try {
        return qpdfBytes(pdf);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot write the PDF text layer: ") + e.what());
    }
}

}  // namespace vantrel::pdf
