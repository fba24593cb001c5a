#pragma once
// The body of the users and roles sections of the settings: a column of rows with an add button
// under them. The settings screen gives the section its title.

#include "l10n/l10n.h"

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vantrel {

struct SectionRows {
    QVBoxLayout* rows;
    QPushButton* add;
};
SectionRows makeSectionRows(QWidget* owner, const Text& addLabel, const char* addName);

}  // namespace vantrel
