/*
 * Gives a dialog a column layout headed by its title and returns it, so that the caller adds its
 * own content below the heading.
 */
#include "modules/money/titled_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"

namespace vantrel {

QVBoxLayout* titledDialogLayout(QDialog* dialog, std::function<QString(const L&)> title) {
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(8);
    QLabel* heading = plainLabel(QString(), TextStyle::Title, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);
    // The title is kept as a function, not a text, because it is asked again with the new
    // language.
    followLanguage(heading, [dialog, heading, title = std::move(title)] {
        const QString text = title(currentL());
        dialog->setWindowTitle(text);
        heading->setText(text);
    });
    return layout;
}

}  // namespace vantrel
