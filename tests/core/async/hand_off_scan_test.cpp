// Keeps the program on its one hand-off: in src/, every continuation after a future (then, onFailed,
// onCanceled, unwrap) is a step of a chain that begins with continueOn. Qt's own continuations
// (with a context or not) can run twice on Qt 6.4 when attached while another thread finishes the
// future, so a screen that brings them back fails here, with the file and line.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>
#include "test_paths.h"

namespace {

// The text with comments and string and character literals blanked (lengths and line breaks kept).
QString codeOnly(const QString& text) {
    QString out = text;
    const qsizetype n = text.size();
    // The end may lie beyond the text, as it does for a literal that is never closed; the test
    // against n stops the writing there. Line breaks survive, so counting them in the result gives
    // the same line number as in the source.
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n') out[k] = u' ';
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            blank(i, stop);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == u'R' && next == u'"' && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'_'))) {
            const qsizetype open = text.indexOf(u'(', i + 2);
            if (open < 0) break;
            // The end of a raw string depends on its own delimiter: R"x(…)x" is closed by )x", and
            // R"(…)" by )". Plain quotes inside it must not end it, which is why this case is
            // tried before the ordinary quote.
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = text.indexOf(close, open);
            const qsizetype stop = end < 0 ? n : end + close.size();
            blank(i, stop);
            i = stop;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text[i - 1].isDigit()))) {
            // A single quote after a digit never gets here, so 1'000 stays a number. A backslash
            // takes the next character with it, so \" does not close the text, and a line break
            // ends an unclosed literal so that it cannot swallow the following lines.
            qsizetype k = i + 1;
            while (k < n && text[k] != c && text[k] != u'\n') k += text[k] == u'\\' ? 2 : 1;
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

bool isName(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Gives -1 when nothing but space is left, and also accepts -1, so callers may pass the index
// before a bracket at position 0.
qsizetype skipSpaceBack(const QString& s, qsizetype i) {
    while (i >= 0 && s[i].isSpace()) --i;
    return i;
}

// The index of the bracket opening the one that closes at `close`, or -1.
qsizetype openingOf(const QString& s, qsizetype close) {
    const QChar closing = s[close];
    const QChar opening = closing == u')' ? u'(' : closing == u']' ? u'[' : closing == u'}' ? u'{' : u'<';
    int depth = 0;
    // Only brackets of the same kind are counted, beginning with the closing one itself. In
    // f(a(b)) from index 6 the depth goes 1, 2, 1, 0 and the answer is 1. Brackets inside literals
    // would upset the count, so the text has to come from codeOnly.
    for (qsizetype i = close; i >= 0; --i) {
        if (s[i] == closing) ++depth;
        if (s[i] == opening && --depth == 0) return i;
    }
    return -1;
}

// Whether the chain that `.step(` at `dot` belongs to begins with continueOn(…).
bool beginsWithHandOff(const QString& s, qsizetype dot) {
    // Walks the chain from right to left, one call per round. For continueOn(this,
    // a).then(f).onFailed(g), asked at the last dot, the first round reads then and moves to the
    // dot before it; the second reads continueOn, which has no dot before it, and answers true.
    qsizetype i = dot - 1;
    for (;;) {
        i = skipSpaceBack(s, i);
        if (i < 0 || s[i] != u')') return false;  // a variable, an index, a member: a bare future
        qsizetype open = openingOf(s, i);
        if (open < 0) return false;
        qsizetype end = skipSpaceBack(s, open - 1);
        if (end >= 0 && s[end] == u'>') {  // continueOn<T>(…)
            const qsizetype lt = openingOf(s, end);
            if (lt < 0) return false;
            end = skipSpaceBack(s, lt - 1);
        }
        qsizetype start = end;
        while (start >= 0 && isName(s[start])) --start;
        const QString name = s.mid(start + 1, end - start);
        const qsizetype before = skipSpaceBack(s, start);
        // Tells a link inside the chain from its first call. In vantrel::continueOn the character
        // before the name is a colon, so a qualified call still counts as the beginning.
        const bool member = before >= 0 && (s[before] == u'.' || (s[before] == u'>' && before > 0 && s[before - 1] == u'-'));
        if (!member) return name == QLatin1String("continueOn");
        if (name != QLatin1String("then") && name != QLatin1String("onFailed") && name != QLatin1String("onCanceled"))
            return false;  // a call whose result is a future: shop.checkout(…).then(…)
        // Goes to the character before the dot, or before both characters of an arrow, where the
        // previous call's closing bracket is expected.
        i = (s[before] == u'.' ? before : before - 1) - 1;
    }
}

// Lines (1-based) of continuations in `source` that do not go through the hand-off.
std::vector<int> strayContinuations(const QString& source) {
    const QString code = codeOnly(source);
    std::vector<int> lines;
    static const QStringList steps = {QStringLiteral("then"), QStringLiteral("onFailed"), QStringLiteral("onCanceled"),
                                      QStringLiteral("unwrap")};
    // Each dot and arrow is judged by itself, including those inside a lambda passed to another
    // step, so a nested chain needs its own continueOn.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const bool arrow = code[i] == u'-' && i + 1 < code.size() && code[i + 1] == u'>';
        if (code[i] != u'.' && !arrow) continue;
        qsizetype k = i + (arrow ? 2 : 1);
        while (k < code.size() && code[k].isSpace()) ++k;
        qsizetype e = k;
        while (e < code.size() && isName(code[e])) ++e;
        // The whole name has to match, so thenSomething and onFailedCount are passed over. Below,
        // a name without an opening bracket after it is no call and is passed over too.
        if (!steps.contains(code.mid(k, e - k))) continue;
        qsizetype paren = e;
        while (paren < code.size() && code[paren].isSpace()) ++paren;
        if (paren >= code.size() || code[paren] != u'(') continue;
        // unwrap and any step reached through an arrow are stray without looking at the chain;
        // only the other three steps after a dot can be cleared by it.
        const bool ok = code.mid(k, e - k) != QLatin1String("unwrap") && !arrow && beginsWithHandOff(code, i);
        // The line reported is that of the dot or arrow, not of the statement's first line: for
        // "db.setSetting(k, v)\n    .onFailed(…)" it is 2. Two strays on one line give that line
        // twice.
        if (!ok) lines.push_back(static_cast<int>(code.left(i).count(u'\n')) + 1);
    }
    return lines;
}

}  // namespace

TEST(HandOffScanTest, FindsEveryContinuationThatBypassesTheHandOff) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<int> stray;
    };
    const std::vector<Case> cases = {
        {"a context continuation in a screen", "shop.checkout(sale).then(this, [this](Document d) { show(d); });", {1}},
        {"a failure handler with a context", "db.setSetting(k, v)\n    .onFailed(this, [] {});", {2}},
        {"a context-less continuation on a variable", "QFuture<int> f = run();\nf.then([](int) {});", {2}},
        {"unwrap", "continueOn(this, a).then(f);\nouter.unwrap();", {2}},
        {"through a pointer", "future->then(this, f);", {1}},
        {"the hand-off, chained over lines",
         "continueOn(this, shop.checkout(sale))\n"
         "    .then([this](const Document& d) { if (d.ok()) show(d); return load(d.id); })\n"
         "    .then([](Rows r) { use(r); })\n"
         "    .onFailed([this](const StockException& e) { toast(e); });",
         {}},
        {"qualified, templated, nested", "return vantrel::continueOn<int>(ctx, f).then([&](int v) { "
                                         "return continueOn(ctx, g(v)).then([](int w) { return w; }); });",
         {}},
        {"a chain switching context", "continueOn(this, continueOn(scope, x).then(f)).onFailed(g);", {}},
        {"in comments and texts", "// x.then(this, f);\n/* y.onFailed(this, g); */\nauto s = \".then(this\";", {}},
        {"other members named alike", "QString then = a; b.thenSomething(1); c.onFailedCount = 2;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(strayContinuations(QString::fromUtf8(c.source)), c.stray);
    }
}

TEST(HandOffScanTest, TheProgramContinuesEveryFutureThroughTheHandOff) {
    const QString src = QDir(QStringLiteral(VANTREL_TEST_DATA)).absoluteFilePath(QStringLiteral("../../src"));
    // A missing folder would give the iterator no files and so no strays; stopping here names the
    // path that was tried.
    ASSERT_TRUE(QDir(src).exists()) << src.toStdString();
    int files = 0;
    QStringList found;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/core/async/"))) continue;  // the hand-off itself
        QFile file(path);
        // An unreadable file ends the test instead of being skipped, since its continuations would
        // go unchecked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (int line : strayContinuations(QString::fromUtf8(file.readAll())))
            found << QDir(src).relativeFilePath(path) + u':' + QString::number(line);
    }
    // An empty list of strays proves something only if the sources were really read, so the number
    // of scanned files has a lower bound.
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.isEmpty()) << "continue these through continueOn (core/async/continue_on.h):\n"
                                 << found.join(u'\n').toStdString();
}
