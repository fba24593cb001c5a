// Multi-line fields read in the view's direction: in Arabic their text starts at the right, whatever
// its script and while they are still empty, and a change of language turns them round.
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

}  // namespace
}  // namespace vantrel::test
