#include "app/widgets/doc_status.h"

#include <QEvent>

#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "l10n/doc_status_texts.h"

namespace vantrel {

DocStatus::DocStatus(const QString& status, QWidget* parent) : Pill(QString(), QColor(), parent) {
    setStatus(status);
}

std::optional<QString> DocStatus::label(const L& l, const QString& status) {
    if (status == QLatin1String("cancelled")) return l(texts::docStatusCancelled);
    if (status == QLatin1String("converted")) return l(texts::docStatusConverted);
    return std::nullopt;
}

QColor DocStatus::colorOf(const QString& status) {
    const ColorScheme& s = currentTheme().scheme;
    return status == QLatin1String("cancelled") ? s.error : s.secondary;
}

void DocStatus::setStatus(const QString& status) {
    status_ = status;
    refresh();
}

void DocStatus::refresh() {
    const std::optional<QString> text = label(currentL(), status_);
    // Hidden widgets take no room in their layout. Without a parent it is not shown here, which
    // would open it as a window: the layout it joins shows it.
    if (!text) {
        hide();
    } else if (parentWidget() != nullptr) {
        show();
    }
    setText(text.value_or(QString()));
    setColor(colorOf(status_));
}

void DocStatus::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refresh();
    Pill::changeEvent(event);
}

}  // namespace vantrel
