#include "modules/settings/data_check_report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "app/assist/notices_model.h"
#include "app/assist/return_case_list.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "core/db/stored_amounts.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/services/data_check.h"
#include "l10n/common_texts.h"
#include "l10n/data_settings_texts.h"
#include "l10n/stored_value_texts.h"

namespace vantrel {

namespace {

// A value the data check found that no backup can carry, with its place.
QString storedValueFault(const L& l, const StoredValueFault& f) {
    const bool quantity = db::measureOf(f.table, f.column) == db::Measure::Quantity;
    const texts::RefusedNumber what = !f.beyondBound ? texts::RefusedNumber::NotWhole
                                      : quantity     ? texts::RefusedNumber::Quantity
                                                     : texts::RefusedNumber::Amount;
    const QString limit = quantity ? isolate(formatQty(kMaxStoredMagnitude)) : moneyInText(kMaxStoredMagnitude);
    return texts::storedValueFound(l, texts::storedPlace(l, f.table, f.row, f.column), texts::refusedNumber(l, what, limit));
}

// Each finding but the cases of returns as the report says it.
QStringList findingLines(const L& l, const HealthReport& report) {
    QStringList out;
    if (report.orphanLines > 0) out << isolate(QString::number(report.orphanLines)) + l(texts::dataOrphanLines);
    if (!report.negativeStock.isEmpty())
        out << l(texts::dataNegativeStock) + QStringLiteral(": ") + report.negativeStock.join(QStringLiteral(", "));
    if (!report.totalMismatches.isEmpty()) out << QStringLiteral("≠ ") + report.totalMismatches.join(QStringLiteral(", "));
    if (!report.missingParty.isEmpty())
        out << l(texts::dataNoParty) + QStringLiteral(": ") + report.missingParty.join(QStringLiteral(", "));
    for (const StoredValueFault& f : report.storedValues) out << storedValueFault(l, f);
    if (!report.storedValues.empty()) out << l(texts::storedValueWhatToDo);
    return out;
}

QPixmap headIcon(const QString& name, const QColor& color, const QWidget* on) {
    return materialIconPixmap(name, 24, color, on->devicePixelRatioF());
}

}  // namespace

DataCheckReport::DataCheckReport(AppScope* scope, QWidget* context) : QDialog(context ? context->window() : nullptr) {
    setObjectName(QStringLiteral("dataCheckDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("checked", false);
    const L l = currentL();
    setWindowTitle(l(texts::dataCheck));
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    icon_ = new QLabel(this);
    icon_->setPixmap(headIcon(QStringLiteral("hourglass_empty"), currentTheme().iconColor, this));
    head->addWidget(icon_);
    head->addWidget(plainLabel(l(texts::dataCheck), TextStyle::Title, this), 1);
    column->addLayout(head);
    // The cases the notices know (those marked handled on this PC too come with the whole check),
    // however many, as the rows of one list: each credit note with its goods, what to do, and its
    // sales as whole buttons; the list scrolls and searches. Given first, so that their goods are
    // read before the whole check takes the worker.
    panel_ = new ReturnCasePanel(scope, this);
    column->addWidget(panel_, 1);
    // Under the list: what the whole check says once it comes, in place of "Checking all the
    // data…", never moves the rows the owner is going through.
    progress_ = plainLabel(l(texts::dataChecking), this);
    progress_->setObjectName(QStringLiteral("dataCheckProgress"));
    progress_->setWordWrap(true);
    progress_->setMinimumWidth(420);
    column->addWidget(progress_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll_);
    lines_ = new QVBoxLayout(body);
    scroll_->setWidget(body);
    scroll_->hide();
    column->addWidget(scroll_);
    const ReturnCases& known = NoticesModel::of(scope).returnCases().value();
    panel_->setVisible(!known.isEmpty());
    if (!known.isEmpty()) {
        panel_->setCases(known);
        fitCases();
    }
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    auto* close = makeButton(l(texts::close), ButtonVariant::Filled, this);
    close->setObjectName(QStringLiteral("dataCheckClose"));
    buttons_->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addLayout(buttons_);
}

void DataCheckReport::fitCases() {
    if (sized_) return;
    sized_ = true;
    const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 720);
    resize(std::min(900, free.width() - 48), free.height() * 85 / 100);
}

void DataCheckReport::showFindings(HealthReport report, std::function<QFuture<int>()> repair) {
    const L l = currentL();
    const AppColors& colors = currentTheme().colors;
    icon_->setPixmap(headIcon(report.ok() ? QStringLiteral("check_circle") : QStringLiteral("warning"),
                              report.ok() ? colors.ok : colors.warning, this));
    progress_->hide();
    QStringList said = findingLines(l, report);
    if (report.ok()) said.prepend(l(texts::dataConsistent));
    QWidget* body = scroll_->widget();
    for (const QString& text : said) {
        auto* label = plainLabel(text, body);
        label->setWordWrap(true);
        label->setObjectName(QStringLiteral("dataCheckLine"));
        lines_->addWidget(label);
    }
    lines_->addStretch(1);
    scroll_->setVisible(!said.isEmpty());
    const bool cases = !report.returnCases.empty();
    panel_->setVisible(cases);
    if (cases) {
        // Every case, those marked handled on this PC too; the rows linked meanwhile stay gone.
        panel_->setCases(std::move(report.returnCases));
        // The other findings under it, as tall as their lines up to a few of them.
        body->ensurePolished();
        scroll_->setMaximumHeight(std::min(160, body->sizeHint().height()));
        fitCases();
    } else {
        scroll_->setFixedWidth(420);
        if (!sized_) adjustSize();
    }
    if (report.orphanLines > 0) {
        auto* mend = makeButton(l(texts::dataRepair), ButtonVariant::Outlined, this);
        mend->setObjectName(QStringLiteral("dataRepair"));
        buttons_->insertWidget(1, mend);
        connect(mend, &QPushButton::clicked, this, [this, mend, repair = std::move(repair)] {
            mend->setEnabled(false);
            QWidget* under = parentWidget();
            continueOn(this, repair())
                .then([this](int) { accept(); })
                .onFailed([this, under] {
                    reject();
                    failureToast(under, std::current_exception(), "data repair");
                });
        });
    }
    setProperty("checked", true);
}

void DataCheckReport::showFailure(const QString& why) {
    icon_->setPixmap(headIcon(QStringLiteral("warning"), currentTheme().colors.danger, this));
    progress_->setText(why);
}

}  // namespace vantrel
