#pragma once
// Small pieces shared by the users' screens and dialogs.

#include <QString>

#include "app/widgets/labels.h"
#include "l10n/l10n.h"

class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vantrel {

// A hidden error text for under a field.
QLabel* fieldErrorLabel(const char* objectName, QWidget* parent);
// Sets the text, shown when not empty.
void showFieldError(QLabel* label, const QString& text);

// Takes every row out of `layout`; the widgets go later, as one may be the sender of the signal
// being handled.
void removeRows(QLayout* layout);

// Shows `text` in the view's language on a label, a button or a field's hint, and keeps it so
// that retranslate() shows it again after a language change.
void setLiveText(QWidget* widget, const Text& text);
QLabel* liveLabel(const Text& text, TextStyle style, QWidget* parent);
// Every live text under `root`, in the view's language now.
void retranslate(QWidget* root);

// A titled section filling `owner`: a column of rows, then an add button under them.
struct RowsSection {
    QVBoxLayout* rows;
    QPushButton* add;
};
RowsSection makeRowsSection(QWidget* owner, const QString& title, const QString& addLabel, const char* addName);

}  // namespace vantrel
