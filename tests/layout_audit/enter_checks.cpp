#include "enter_checks.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace vantrel::test {

namespace {

// Confirming buttons that are not filled, on purpose: the repair job's "Save" keeps the edits,
// while its filled button invoices and delivers, which Enter must never do.
const QStringList kConfirmingOutlined{QStringLiteral("jobSave")};

QString described(const QWidget* w, const QString& text) {
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->objectName() +
           QStringLiteral("\" ") + text;
}

// The button Enter in `field` presses, or none. Every button of the dialog is made checkable with
// its signals held for the press, so that a press shows as a change of its check and runs nothing.
QPushButton* pressedByEnter(QDialog* dialog, QLineEdit* field) {
    struct Kept {
        QPointer<QPushButton> button;
        bool checkable;
        bool checked;
        bool blocked;
    };
    std::vector<Kept> kept;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        kept.push_back({b, b->isCheckable(), b->isChecked(), b->signalsBlocked()});
        b->blockSignals(true);
        b->setCheckable(true);
    }
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const bool fieldBlocked = field->blockSignals(true);  // its own Enter (a submit) runs nothing either
    QTest::keyClick(field, Qt::Key_Return);
    field->blockSignals(fieldBlocked);
    QPushButton* pressed = nullptr;
    for (const Kept& k : kept) {
        if (!k.button) continue;
        if (k.button->isChecked() != k.checked && pressed == nullptr) pressed = k.button;
        k.button->setChecked(k.checked);
        k.button->setCheckable(k.checkable);
        k.button->blockSignals(k.blocked);
    }
    return pressed;
}

}  // namespace

std::vector<LayoutFinding> auditEnter(QWidget* window) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog == nullptr || !dialog->isVisible()) return {};
    std::vector<LayoutFinding> out;
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        if (!field->isVisible() || !field->isEnabled() || field->isReadOnly() || field->window() != dialog) continue;
        // A list's or a spin box's own field: Enter there is the list's.
        if (qobject_cast<QComboBox*>(field->parentWidget()) || qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
            continue;
        if (!dialog->isVisible()) break;  // an Enter closed it after all
        QPushButton* pressed = pressedByEnter(dialog, field);
        if (pressed == nullptr || pressed->property("variant").toString() == QLatin1String("filled") ||
            kConfirmingOutlined.contains(pressed->objectName()))
            continue;
        out.push_back({described(field, field->placeholderText()),
                       QStringLiteral("Enter presses %1, not the dialog's confirming button")
                           .arg(described(pressed, QStringLiteral("«%1»").arg(pressed->text())))});
    }
    return out;
}

}  // namespace vantrel::test
