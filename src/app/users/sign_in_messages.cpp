#include "app/users/sign_in_messages.h"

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

}  // namespace vantrel
