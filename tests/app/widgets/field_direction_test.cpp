// Multi-line fields read in the view's direction: in Arabic their text starts at the right, whatever
// its script and while they are still empty, and a change of language turns them round.
#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

// How far the first line's text (or the cursor of an empty field) stands from the field's left
// and right edges.
std::pair<qreal, qreal> margins(QWidget* field) {
    QTextDocument* document = qobject_cast<QPlainTextEdit*>(field) ? static_cast<QPlainTextEdit*>(field)->document()
                                                                   : static_cast<QTextEdit*>(field)->document();
    const QTextLine line = document->firstBlock().layout()->lineAt(0);
    const QRectF text = line.naturalTextRect();
    return {text.left() - line.x(), line.x() + line.width() - text.right()};
}

// Fault: a problem or a diagnosis typed in the Arabic view stood at the left, where one-line
// fields put nothing.
TEST_F(WidgetsTest, MultiLineFieldsStartAtTheViewsStartSideAndTurnWithTheLanguage) {
    useLook(Lang::Ar);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    const struct {
        const char* name;
        QWidget* field;
    } fields[] = {
        {"plain, Arabic", new QPlainTextEdit(QStringLiteral("الشاشة مكسورة"))},
        {"plain, Latin", new QPlainTextEdit(QStringLiteral("Samsung A54, écran cassé"))},
        {"plain, empty", new QPlainTextEdit},
        {"rich, Latin", new QTextEdit(QStringLiteral("Samsung A54"))},
    };
    for (const auto& f : fields) column->addWidget(f.field);
    show(box, QSize(480, 640));
    for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::Ar}) {
        useLook(lang);
        QCoreApplication::processEvents();
        for (const auto& f : fields) {
            const auto [left, right] = margins(f.field);
            if (lang == Lang::Ar) EXPECT_LE(right, 1) << f.name << " left " << left;
            else EXPECT_LE(left, 1) << f.name << " right " << right;
        }
    }
    useLook(Lang::En);
}

// Types `text` into `w` key by key, as a keyboard of its script does (QTest's own typing knows
// Latin keys only).
void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

QTextDocument* documentOf(QWidget* field) {
    return qobject_cast<QPlainTextEdit*>(field) ? static_cast<QPlainTextEdit*>(field)->document()
                                                : static_cast<QTextEdit*>(field)->document();
}

// Where the character at `i` of `block` is drawn: the middle of its glyphs.
qreal drawnAt(const QTextBlock& block, int i) {
    const QList<QGlyphRun> runs = block.layout()->glyphRuns(i, 1);
    return runs.isEmpty() ? -1 : runs.front().boundingRect().center().x();
}

// Fault: "12 rue Didouche Mourad" typed into the Arabic delivery address showed as "rue Didouche
// Mourad 12" (the whole field was laid out right to left). Each paragraph reads in its own order,
// while all of them stand at the view's start side; the same for an Arabic paragraph in French.
TEST_F(WidgetsTest, EachParagraphOfAMultiLineFieldKeepsItsOwnOrderAtTheViewsSide) {
    const QString latin = QStringLiteral("12 rue Didouche Mourad");
    const QString arabic = QStringLiteral("شارع 5 جويلية");
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        QWidget* fields[] = {new QPlainTextEdit, new QTextEdit};
        for (QWidget* f : fields) column->addWidget(f);
        show(box, QSize(480, 400));
        for (QWidget* f : fields) {
            typeInto(f, latin);
            QTest::keyClick(f, Qt::Key_Return);
            typeInto(f, arabic);
            QCoreApplication::processEvents();
            const char* kind = qobject_cast<QPlainTextEdit*>(f) ? "plain" : "rich";
            const QTextBlock first = documentOf(f)->firstBlock();
            const QTextBlock second = first.next();
            ASSERT_EQ(first.text(), latin) << kind;
            ASSERT_EQ(second.text(), arabic) << kind;
            // "12" on the left of "Mourad", the Arabic words from the right.
            EXPECT_LT(drawnAt(first, 0), drawnAt(first, int(latin.size()) - 1)) << kind << int(lang);
            EXPECT_GT(drawnAt(second, 0), drawnAt(second, int(arabic.size()) - 1)) << kind << int(lang);
            for (const QTextBlock& block : {first, second}) {
                const QTextLine line = block.layout()->lineAt(0);
                const QRectF text = line.naturalTextRect();
                if (lang == Lang::Ar) EXPECT_LE(line.x() + line.width() - text.right(), 1) << kind << " " << block.text().toStdString();
                else EXPECT_LE(text.left() - line.x(), 1) << kind << " " << block.text().toStdString();
            }
        }
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
