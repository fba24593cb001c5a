#include "figure_checks.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QWidget>

#include <QtMath>

#include <algorithm>

#include "core/money/money_text.h"
#include "support/shown_text.h"

namespace vantrel::test {

namespace {

const QChar kFigureEllipsis(0x2026);

// `text` without the marks that only set its direction (isolates, LRM, RLM).
QString withoutDirectionMarks(QString text) {
    for (char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u200E', u'\u200F', u'\u061C'}) text.remove(QChar(mark));
    return text;
}

QString figureName(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// What is wrong with `shown` for a figure that should read `figure`.
QString figureCut(const QString& figure, const QString& shown) {
    if (figure.contains(kFigureEllipsis)) return QStringLiteral("elided: its digits are replaced by an ellipsis");
    if (shown.isEmpty()) return QStringLiteral("cut: drawn past the part of it shown");
    if (figure.endsWith(shown)) return QStringLiteral("cut at its start: reads \"%1\"").arg(shown);
    if (figure.startsWith(shown)) return QStringLiteral("cut at its end: reads \"%1\"").arg(shown);
    return QStringLiteral("cut: reads \"%1\"").arg(shown);
}

// Inside a list scrolled up or down, a row out of view is not read now.
bool scrolledOutOfView(const QRect& part) { return part.bottom() < part.top(); }

void checkFigureLabel(QLabel* label, std::vector<LayoutFinding>& out) {
    const QString figure = withoutDirectionMarks(label->text());
    if (!isFigure(figure)) return;
    const QRect part = shownPartOf(label);
    if (scrolledOutOfView(part)) return;
    if (figure.contains(kFigureEllipsis)) {
        out.push_back({figureName(label, figure), figureCut(figure, QString())});
        return;
    }
    const QStringList lines = withoutDirectionMarks(shownText(label)).split(QLatin1Char('\n'));
    if (lines.contains(figure)) return;
    QString read;
    for (const QString& line : lines)
        if (line.size() > read.size()) read = line;
    out.push_back({figureName(label, figure), figureCut(figure, read)});
}

// An amount or a quantity in a field (typed, or offered by the program): its text needs the room
// the field leaves it inside the style's frame and padding, the text margins (a currency symbol
// standing in the field) and the few pixels the field keeps at each side of its text. A longer
// one shows the part around its cursor, its other digits scrolled away.
void checkFigureField(QLineEdit* edit, std::vector<LayoutFinding>& out) {
    const QString figure = withoutDirectionMarks(edit->text()).trimmed();
    if (!isFigure(figure) || edit->echoMode() != QLineEdit::Normal) return;
    const QRect part = shownPartOf(edit);
    if (scrolledOutOfView(part)) return;
    if (part.width() < edit->width()) {
        out.push_back({figureName(edit, figure), QStringLiteral("a field cut at its side: %1 of its %2 px show").arg(std::max(0, part.width())).arg(edit->width())});
        return;
    }
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    int actions = 0;
    for (const QAction* a : edit->actions()) actions += a->isVisible() ? 1 : 0;
    constexpr int kFieldSide = 2;  // what a field keeps at each side of its text
    const qreal has = room.width() - 2 * kFieldSide;
    const qreal needs = QFontMetricsF(edit->font()).horizontalAdvance(edit->text());
    if (actions == 0 && needs > has + 0.5)
        out.push_back({figureName(edit, figure), QStringLiteral("a field that needs %1 px for it shows %2 px").arg(qCeil(needs)).arg(qFloor(has))});
}

// A run of pieces a list paints on one baseline, close together: one text of a row.
struct FigureRun {
    qreal left = 0;
    qreal right = 0;
    qreal baseline = 0;
    QString text;
    QFont font;  // of its first piece
};

std::vector<FigureRun> figureRuns(std::vector<PaintedText> pieces) {
    // Pieces nearer than this belong to one text (a figure drawn a digit at a time, its symbol).
    constexpr qreal kJoin = 6;
    std::stable_sort(pieces.begin(), pieces.end(), [](const PaintedText& a, const PaintedText& b) {
        return qAbs(a.at.y() - b.at.y()) >= 0.5 ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    std::vector<FigureRun> runs;
    for (const PaintedText& p : pieces) {
        if (!runs.empty() && qAbs(runs.back().baseline - p.at.y()) < 0.5 && p.at.x() - runs.back().right <= kJoin) {
            runs.back().right = std::max(runs.back().right, p.at.x() + p.width);
            runs.back().text += p.text;
            continue;
        }
        runs.push_back({p.at.x(), p.at.x() + p.width, p.at.y(), p.text, p.font});
    }
    return runs;
}

// The figures `painter` (a list's viewport, a chart) paints itself, each inside the part of it shown.
void checkPaintedFigures(QWidget* painter, QWidget* named, std::vector<LayoutFinding>& out) {
    const QRect part = shownPartOf(painter);
    if (scrolledOutOfView(part) || part.right() < part.left()) return;
    // A list that scrolls sideways shows part of a row at its side until scrolled: the layout
    // audit finds the sideways scrolling itself.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(named);
    const bool scrollsSideways = area != nullptr && area->horizontalScrollBar()->isVisible();
    PaintedTextDevice device(painter->size());
    // Its own painting only: the widgets inside it are read on their own.
    painter->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (const FigureRun& run : figureRuns(device.pieces())) {
        const QString figure = withoutDirectionMarks(run.text).trimmed();
        if (!isFigure(figure) || run.baseline < part.top() || run.baseline > part.bottom() + 1) continue;
        if (figure.contains(kFigureEllipsis)) {
            out.push_back({figureName(named, figure), figureCut(figure, QString())});
        } else if ((run.left < part.left() - 0.5 || run.right > part.right() + 1.5) && !scrollsSideways) {
            out.push_back({figureName(named, figure),
                           QStringLiteral("cut at its %1: painted from %2 to %3 px, %4 to %5 shows")
                               .arg(run.left < part.left() - 0.5 ? QStringLiteral("start") : QStringLiteral("end"))
                               .arg(qRound(run.left)).arg(qRound(run.right)).arg(part.left()).arg(part.right() + 1)});
        }
    }
}

// The size of `font`'s type in pixels, whichever unit it carries.
qreal typeSize(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0; }

// In a table, a figure drawn in smaller type than the table's other figures while its cell has room
// for it at their size: set small to fit a width it does not need, it reads as a lesser amount
// beside the others. The room is the cell less the padding it keeps at the figure's side, on both.
void checkFigureSizes(QTableView* table, std::vector<LayoutFinding>& out) {
    QWidget* viewport = table->viewport();
    if (scrolledOutOfView(shownPartOf(viewport))) return;
    PaintedTextDevice device(viewport->size());
    viewport->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    std::vector<FigureRun> figures;
    qreal largest = 0;
    for (const FigureRun& run : figureRuns(device.pieces()))
        if (isFigure(withoutDirectionMarks(run.text).trimmed())) {
            figures.push_back(run);
            largest = std::max(largest, typeSize(run.font));
        }
    constexpr qreal kRounding = 2;  // type does not scale exactly with its size
    for (const FigureRun& run : figures) {
        const qreal size = typeSize(run.font);
        if (size <= 0 || size >= largest - 0.5) continue;
        const QModelIndex index = table->indexAt(QPoint(qRound((run.left + run.right) / 2), qRound(run.baseline) - 2));
        if (!index.isValid()) continue;
        const QRect cell = table->visualRect(index);
        const qreal padding = std::max<qreal>(0, std::min(run.left - cell.left(), cell.right() + 1 - run.right));
        const qreal room = cell.width() - 2 * padding;
        const qreal atLargest = (run.right - run.left) * largest / size;
        if (atLargest + kRounding <= room)
            out.push_back({figureName(table, withoutDirectionMarks(run.text).trimmed()),
                           QStringLiteral("drawn at %1 px beside figures of %2 px, though its cell has %3 px for the %4 it "
                                          "takes at their size")
                               .arg(size, 0, 'f', 1).arg(largest, 0, 'f', 1).arg(qRound(room)).arg(qRound(atLargest))});
    }
}

// A widget of the program's own that paints texts itself (a chart, a badge), not as a label.
bool paintsItsOwnTexts(const QWidget* w) {
    return QByteArray(w->metaObject()->className()).startsWith("vantrel::") && qobject_cast<const QLabel*>(w) == nullptr &&
           qobject_cast<const QAbstractScrollArea*>(w) == nullptr;
}

}  // namespace

bool isFigure(const QString& text) {
    QString t = withoutDirectionMarks(text);
    const QString symbol = currencySymbol();
    if (!symbol.isEmpty()) t.remove(symbol);
    static const QRegularExpression blanks(QStringLiteral("[ \\x{00A0}\\x{202F}\\x{2009}]"));
    t.remove(blanks);
    // Digits with their decimal mark and sign, possibly ending (or starting) in an ellipsis.
    static const QRegularExpression figure(QStringLiteral("^(?:[-\\x{2212}+]?\\d[\\d.,]*\\x{2026}?|\\x{2026}[\\d.,]*\\d)$"));
    return figure.match(t).hasMatch();
}

std::vector<LayoutFinding> auditFigures(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window || w->width() <= 0 || w->height() <= 0) continue;
        // A drop-down's list, a spin box's field: read as fields, not as figures shown.
        if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) checkFigureLabel(label, out);
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) checkFigureField(edit, out);
        else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            checkPaintedFigures(view->viewport(), view, out);
            if (auto* table = qobject_cast<QTableView*>(view)) checkFigureSizes(table, out);
        }
        else if (paintsItsOwnTexts(w)) checkPaintedFigures(w, w, out);
    }
    return out;
}

}  // namespace vantrel::test
