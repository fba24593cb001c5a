#include "app/widgets/sheet_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/form_validation.h"
#include "app/widgets/labels.h"
#include "l10n/common_texts.h"

namespace vantrel {

namespace {

// Accepts only when every field checks (validateForm): whichever way the dialog is accepted (its
// button, Enter, a field's own submit), a value the form cannot keep stays in the open dialog
// with its error, instead of being read as 0 or dropped after it closed.
//
// Enter in a field presses the dialog's confirming button, the push button marked default. A form
// built before it was put in the dialog (the form host's) marked it while it had no dialog, which
// Qt does not hear of: without this, the dialog would take the first button of the focus chain
// after the field (a picture picker, a file button) as the one Enter presses.
class FormDialog : public QDialog {
public:
    using QDialog::QDialog;
    void accept() override {
        if (!validateForm(this)) return;
        if (step_) {
            step_();
        } else {
            QDialog::accept();
        }
    }
    void setStep(std::function<void()> step) { step_ = std::move(step); }
    void setVisible(bool visible) override {
        if (visible && !shownOnce_) {
            shownOnce_ = true;
            for (QPushButton* b : findChildren<QPushButton*>()) {
                if (!b->isDefault() || b->window() != this) continue;
                b->setDefault(false);  // given again, now that the dialog hears of it
                b->setDefault(true);
            }
        }
        QDialog::setVisible(visible);
    }

private:
    bool shownOnce_ = false;
    std::function<void()> step_;
};

}  // namespace

QDialog* makeDialog(QWidget* context, const QString& objectName) {
    auto* dialog = new FormDialog(context ? context->window() : nullptr);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

void acceptThrough(QDialog* dialog, std::function<void()> step) {
    if (auto* form = dynamic_cast<FormDialog*>(dialog)) form->setStep(std::move(step));
}

QVBoxLayout* titledDialogLayout(QDialog* dialog, std::function<QString(const L&)> title, int spacing) {
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(spacing);
    QLabel* heading = plainLabel(QString(), TextStyle::Title, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);
    followLanguage(heading, [dialog, heading, title = std::move(title)] {
        const QString text = title(currentL());
        dialog->setWindowTitle(text);
        heading->setText(text);
    });
    return layout;
}

QVBoxLayout* titledDialogLayout(QDialog* dialog, const Text& title, int spacing) {
    return titledDialogLayout(dialog, [t = &title](const L& l) { return l(*t); }, spacing);
}

QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& okText, QWidget* leading) {
    auto* row = new QHBoxLayout;
    if (leading != nullptr) row->addWidget(leading);
    row->addStretch(1);
    QPushButton* cancel = makeButton(QString(), ButtonVariant::Text, dialog);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    followLanguage(cancel, [cancel] { cancel->setText(currentL()(texts::cancel)); });
    cancel->setAutoDefault(false);
    QPushButton* ok = makeButton(okText, ButtonVariant::Filled, dialog);
    ok->setObjectName(QStringLiteral("dialogOk"));
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addLayout(row);
    return ok;
}

QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, const Text& okText, QWidget* leading) {
    return bindText(addDialogButtons(dialog, layout, QString(), leading), okText);
}

QFuture<int> openDialog(QDialog* dialog) {
    // A window's title names what it is for; without one the system shows the program's name.
    if (dialog->windowTitle().isEmpty()) {
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            const QString style = label->property("textStyle").toString();
            if ((style == QLatin1String("title") || style == QLatin1String("pageTitle")) && !label->text().isEmpty()) {
                dialog->setWindowTitle(label->text());
                break;
            }
        }
    }
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
        promise->addResult(result);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
