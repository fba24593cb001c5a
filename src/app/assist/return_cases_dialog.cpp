#include "app/assist/return_cases_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "app/assist/return_case_list.h"
#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "l10n/common_texts.h"
#include "l10n/credit_note_list_texts.h"

namespace vantrel {

ReturnCasesDialog::ReturnCasesDialog(AppScope* scope, ReturnCaseGroup group, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("returnCasesDialog"));
    QVBoxLayout* column = titledDialogLayout(
        this, group == ReturnCaseGroup::Undecided ? texts::undecidedCreditNotesTitle : texts::otherReturnCasesTitle, 10);
    panel_ = new ReturnCasePanel(scope, this);
    panel_->setHandleable(true);
    column->addWidget(panel_, 1);
    auto* footer = new QHBoxLayout;
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    footer->addLayout(actions_);
    footer->addStretch(1);
    QPushButton* close = makeButton(QString(), ButtonVariant::Filled, this);
    close->setObjectName(QStringLiteral("returnCasesClose"));
    close->setAutoDefault(false);
    bindText(close, texts::close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(close);
    column->addLayout(footer);
    // The cases of the group as the notices have them now, and each new list while open.
    NoticesModel::of(scope).returnCases().follow(this, [this, group](const std::vector<ReturnConflict>& all) {
        std::vector<ReturnConflict> mine;
        for (const ReturnConflict& c : all)
            if (inReturnCaseGroup(c, group)) mine.push_back(c);
        panel_->setCases(std::move(mine));
    });
}

ReturnCasesDialog* showReturnCases(AppScope* scope, ReturnCaseGroup group, QWidget* context) {
    auto* dialog = new ReturnCasesDialog(scope, group, context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Wide enough for a row of sales beside each other, as tall as most of the screen.
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    dialog->resize(std::min(960, free.width() - 48), free.height() * 85 / 100);
    dialog->open();
    return dialog;
}

}  // namespace vantrel
