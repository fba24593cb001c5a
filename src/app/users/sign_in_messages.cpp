/*
 * Words the outcomes of a refused or failed PIN entry and puts them on screen. The message
 * functions build a complete sentence per language, as the number or time stands at a different
 * place in each. showPinMessage() then sets such a text and enlarges an open dialog that has
 * become too short for it.
 */
#include "app/users/sign_in_messages.h"

#include <QDebug>
#include <QLabel>
#include <QLayout>

#include "core/storage/storage_fault.h"
#include "l10n/storage_fault_texts.h"

namespace vantrel {

QString wrongPinMessage(const L& l, int attemptsLeft) {
    const QString n = isolate(QString::number(attemptsLeft));
    return l.pick(QStringLiteral("رمز خاطئ. بقيت ") + n + QStringLiteral(" محاولات."),
                  QStringLiteral("Wrong PIN. ") + n + QStringLiteral(" attempts left."),
                  QStringLiteral("Code incorrect. Encore ") + n + QStringLiteral(" essais."));
}

QString lockedOutMessage(const L& l, const QDateTime& until) {
    const QString time = isolate(until.toLocalTime().toString(QStringLiteral("HH:mm")));
    return l.pick(QStringLiteral("محاولات خاطئة كثيرة. أعد المحاولة على ") + time + QStringLiteral("."),
                  QStringLiteral("Too many wrong PINs. Try again at ") + time + QStringLiteral("."),
                  QStringLiteral("Trop d'erreurs. Réessayez à ") + time + QStringLiteral("."));
}

QString signInFailedMessage(const L& l, std::exception_ptr error) {
    try {
        // A null error throws nothing, so no log line is written and only the returned message
        // tells of the failure.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning().noquote() << "a sign-in failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "a sign-in failed with an unknown error";
    }
    return texts::signInNotRecorded(l, storageFaultOf(error));
}

void showPinMessage(QLabel* message, const QString& text) {
    message->setText(text);
    message->show();
    QWidget* dialog = message->window();
    QLayout* layout = dialog->layout();
    if (!layout || !dialog->isVisible()) return;
    // Applies the pending relayout now, so that the height measured next already counts the new
    // text.
    layout->activate();
    const int need = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog->width()) : layout->totalSizeHint().height();
    // Grows only: a need of 260 in a dialog 220 high makes it 260, and a shorter message later
    // leaves it at 260.
    if (need > dialog->height()) dialog->resize(dialog->width(), need);
}

}  // namespace vantrel
