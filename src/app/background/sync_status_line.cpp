/*
 * Turns a SyncStatus into translated text and shows it in a label, coloured by outcome and cut to
 * a line limit. Scope, language and direction changes lead through refresh to showStatus, which
 * keeps the whole text in shown_. A resize cuts that stored text again, so lines dropped at a
 * narrow width can return at a wider one.
 */
#include "app/background/sync_status_line.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>
#include <QTextLayout>

#include <limits>

#include "app/background/replication.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "l10n/data_settings_texts.h"
#include "l10n/storage_fault_texts.h"

namespace vantrel {

namespace {

constexpr int kMaxLines = 6;

// `text` as it wraps at `width`, cut after `maxLines` lines, the last one kept ending with an ellipsis.
QString cutToLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    bool cut = false;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Tested once a further line exists: with a limit of 6, six lines stay uncut and a
            // seventh sets the cut.
            if (lines.size() == maxLines) {
                cut = true;
                break;
            }
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (cut) break;
    }
    if (!cut) return text;
    const QFontMetrics metrics(font);
    const QString ellipsis(QChar(0x2026));
    // Room for the ellipsis is set aside first. At width 200 with a 10 pixel ellipsis, a 150 pixel
    // line stays whole and gains one below, while a 195 pixel line is shortened to fit 190.
    QString last = metrics.elidedText(lines.last(), Qt::ElideRight, width - metrics.horizontalAdvance(ellipsis));
    if (!last.endsWith(ellipsis)) last += ellipsis;
    lines.last() = last;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

bool isRelayNotConfigured(const QString& error) {
    // The texts of SyncNotConfigured: no address in this build, or one that cannot be used.
    return error == QLatin1String("relay not configured") || error.startsWith(QLatin1String("relay address "));
}

SyncStatusText syncStatusText(const L& l, const SyncStatus& status) {
    // Busy comes before the error, so a retry after a failure reads as syncing and not as a
    // failure.
    if (status.busy) return {l(texts::statusSyncing), false};
    if (!status.error) {
        if (!status.lastSync) return {};
        return {l(texts::statusLastSync) + isolate(status.lastSync->toLocalTime().toString(QStringLiteral("HH:mm:ss"))),
                false};
    }
    const QString& error = *status.error;
    if (error == QLatin1String("unreachable")) {
        const QStringList lines{l(texts::unreachable1), l(texts::unreachable2), l(texts::unreachable3),
                                l(texts::unreachable4), l(texts::unreachable5)};
        return {lines.join(QLatin1Char('\n')), true};
    }
    if (error == QLatin1String("code")) return {l(texts::statusNotConnected) + l(texts::statusWrongCode), true};
    if (isRelayNotConfigured(error)) return {l(texts::statusNotConnected) + l(texts::statusNoRelay), true};
    // "store: 0" also enters here: it gives Unknown, which is a value and not an empty optional.
    if (const std::optional<StorageFault> fault = storageFaultOfStatus(error)) {
        const QString words = texts::storageFaultWords(l, *fault);
        return {l(texts::statusNotConnected) + (words.isEmpty() ? l(texts::statusStoreFailed) : words), true};
    }
    return {l(texts::statusNotConnected) + error, true};
}

// maxLines_ has to be set before refresh, which cuts with it. The explicit refresh shows the
// current status, since the signal tells of later changes.
SyncStatusLine::SyncStatusLine(AppScope* scope, QWidget* parent) : QLabel(parent), scope_(scope), maxLines_(kMaxLines) {
    setObjectName(QStringLiteral("syncStatusLine"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    connect(&scope_->syncStatus(), &ObservableBase::changed, this, &SyncStatusLine::refresh);
    refresh();
}

void SyncStatusLine::showStatus(const SyncStatus& status) {
    shown_ = syncStatusText(currentL(), status);
    const AppColors& colors = currentTheme().colors;
    QPalette p = palette();
    // Success colour needs a past sync, no error and nothing running; a busy or never synced
    // status takes the neutral one.
    if (shown_.error) p.setColor(QPalette::WindowText, colors.danger);
    else if (status.lastSync && !status.busy) p.setColor(QPalette::WindowText, colors.ok);
    else p.setColor(QPalette::WindowText, currentTheme().scheme.onSurfaceVariant);
    setPalette(p);
    // The style sheet would win over the palette: the colour is given to the label itself.
    setStyleSheet(QStringLiteral("color: %1;").arg(p.color(QPalette::WindowText).name()));
    // The tooltip carries the whole failure text, as the label may show it cut.
    setToolTip(shown_.error ? shown_.text : QString());
    // A width under 200 counts as 200, so a label not yet laid out is not cut to slivers.
    setText(cutToLines(shown_.text, font(), qMax(width(), 200), maxLines_));
    setVisible(!shown_.text.isEmpty());
}

void SyncStatusLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Cut again for the width the layout gave: the same text, as many lines as now fit.
    const QString cut = cutToLines(shown_.text, font(), qMax(width(), 200), maxLines_);
    // Setting the text can ask for a new layout, so an unchanged cut is left alone.
    if (cut != text()) setText(cut);
}

void SyncStatusLine::showWhole() {
    // With this limit the cut is not reached, and later resizes keep the text whole too.
    maxLines_ = std::numeric_limits<int>::max();
    refresh();
}

void SyncStatusLine::refresh() { showStatus(scope_->syncStatus().value()); }

void SyncStatusLine::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) refresh();
}

// A non-null context becomes the parent and deletes the label with itself.
SyncStatusLine* syncStatusLine(QWidget* context, AppScope* scope) { return new SyncStatusLine(scope, context); }

}  // namespace vantrel
