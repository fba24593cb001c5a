/*
 * Keeps one optional update and derives the whole strip from it: setUpdate() stores the value, and
 * refresh() then decides visibility and writes both labels. A language change runs refresh()
 * again, so the texts follow the language without a new update check.
 */
#include "app/shell/update_banner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "app/platform/platform_services.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "l10n/shell_texts.h"

namespace vantrel {

namespace {
const QColor kAccent(0x5B, 0x8B, 0xFF);
}

UpdateBanner::UpdateBanner(PlatformServices& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    setObjectName(QStringLiteral("updateBanner"));
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#updateBanner { background-color: rgba(91, 139, 255, 41); }"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(materialIcon(QStringLiteral("system_update"), kAccent).pixmap(18, 18));
    row->addWidget(icon);
    line_ = plainLabel(QString(), this);
    QFont f = line_->font();
    f.setWeight(QFont::DemiBold);
    line_->setFont(f);
    row->addWidget(line_, 1);
    action_ = plainLabel(QString(), this);
    action_->setStyleSheet(QStringLiteral("color: #5B8BFF; font-weight: 800;"));
    row->addWidget(action_);
    // No update is set yet, so this hides the strip explicitly, and showing the parent later does
    // not reveal it.
    refresh();
}

void UpdateBanner::setUpdate(std::optional<AppUpdate> update) {
    update_ = std::move(update);
    refresh();
}

QString UpdateBanner::lineText() const {
    if (!update_) return {};
    const L l = currentL();
    QString note = update_->notes.value(l.code());
    // A note missing in the current language falls back to the French one; if that is missing too,
    // the line ends after the version suffix.
    if (note.isEmpty()) note = update_->notes.value(QStringLiteral("fr"));
    QString text = l(texts::newVersionPrefix) + isolate(update_->version) + l(texts::newVersionSuffix);
    if (!note.isEmpty()) text += QStringLiteral(" · ") + note;
    return text;
}

void UpdateBanner::refresh() {
    // An update with no Windows address, or an empty one, counts as nothing to show.
    const bool shown = update_ && update_->windows && !update_->windows->isEmpty();
    setVisible(shown);
    if (!shown) return;
    line_->setText(lineText());
    action_->setText(currentL()(texts::download));
}

void UpdateBanner::mouseReleaseEvent(QMouseEvent* event) {
    if (update_ && update_->windows && event->button() == Qt::LeftButton) platform_.openUrl(QUrl(*update_->windows));
    QWidget::mouseReleaseEvent(event);
}

void UpdateBanner::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refresh();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
