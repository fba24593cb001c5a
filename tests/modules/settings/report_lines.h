#pragma once
// What "Check the data" says, as the user reads it: each finding's line, then each case of returns
// by its sentence in the list under them (once the list has read their goods).

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>

#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "support/case_list_pointer.h"
#include "support/test_support.h"

namespace vantrel::test {

// Whether the whole check is in (the report opens at once with the cases the notices know, and the
// check fills it), once it is.
inline bool checkDone(QDialog* report) {
    return waitUntil([report] { return report->property("checked").toBool(); });
}

// The list of the report's cases of returns once it shows them; nullptr when the report has none.
inline ReturnCaseList* caseListOf(QDialog* report) {
    checkDone(report);
    auto* panel = report->findChild<ReturnCasePanel*>();
    if (!panel || !panel->isVisibleTo(report)) return nullptr;
    waitUntil([panel] { return panel->isLoaded() && rowsInViewHaveGoods(panel->list()); });
    // The rows laid out and the texts above them in their new room, as the next frames show them.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return panel->list();
}

inline QStringList reportLines(QDialog* report) {
    checkDone(report);
    QStringList lines;
    for (QLabel* l : report->findChildren<QLabel*>(QStringLiteral("dataCheckLine"))) lines << l->text();
    if (ReturnCaseList* list = caseListOf(report))
        for (int row = 0; row < list->model()->rowCount(); ++row)
            lines << list->model()->data(list->model()->index(row, 0)).toString();
    return lines;
}

}  // namespace vantrel::test
