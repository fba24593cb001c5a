#include "core/db/letter_wait.h"

#include "core/db/session.h"
#include "core/db/tables/payments.h"

#include <QHash>

namespace vantrel::db {

LetterWait letterWaitOf(const QString& role, const QString& letter, bool shopCopy, bool letterAsked) {
    if (role == QLatin1String("hub")) return LetterWait::None;
    const bool device = role == QLatin1String("device");
    const bool online = role == QLatin1String("cloud");
    // A copy that asked for its letter waits for the answer of the way it asked.
    if (shopCopy) return letterAsked && device ? LetterWait::MainPcLetter
                         : letterAsked && online ? LetterWait::OnlineLetter
                                                 : LetterWait::ShopCopy;
    if (!letter.isEmpty()) return LetterWait::None;
    // A client of the local network numbers under the letter the main PC gives it: without one
    // yet, its numbers would be the main PC's. Online, the PC that made the shop's code numbers
    // without a letter; one that joined asks for one.
    if (device) return LetterWait::MainPcLetter;
    if (online && letterAsked) return LetterWait::OnlineLetter;
    return LetterWait::None;
}

LetterWait letterWaitIn(Session& s) {
    QString role, letter;
    bool shopCopy = false, letterAsked = false;
    s.forEach(QStringLiteral("SELECT \"key\", \"value\" FROM \"settings\" WHERE \"key\" IN ('sync_role', 'number_suffix', ?, ?)"),
              {QString::fromLatin1(kShopCopyKey), QString::fromLatin1(kLetterAskedKey)}, [&](const ResultRow& r) {
                  const QString key = r.text(QStringLiteral("key"));
                  if (key == QLatin1String("sync_role")) role = r.text(QStringLiteral("value"));
                  else if (key == QLatin1String("number_suffix")) letter = r.text(QStringLiteral("value"));
                  else if (key == QLatin1String(kShopCopyKey)) shopCopy = true;
                  else letterAsked = true;
                  return true;
              });
    return letterWaitOf(role, letter, shopCopy, letterAsked);
}

LetterWaitException::LetterWaitException(LetterWait why)
    : std::runtime_error(why == LetterWait::ShopCopy
                             ? "a copy of a shop's PC issues no number and changes no drawer until it joined the shop"
                         : why == LetterWait::OnlineLetter
                             ? "this PC issues no number and changes no drawer until its first sync with the shop settled its letter"
                             : "this PC issues no number and changes no drawer until the main PC gave it its letter"),
      why_(why) {}

void refuseWhileLetterWaitIn(Session& s) {
    if (const LetterWait why = letterWaitIn(s); why != LetterWait::None) throw LetterWaitException(why);
}

void refuseCashWhileLetterWaitIn(Session& s, const QString& method) {
    if (method == paymentMethods::cash) refuseWhileLetterWaitIn(s);
}

void askForAnUnsettledLetterIn(Session& s) {
    QHash<QString, QString> settings;
    s.forEach(QStringLiteral("SELECT \"key\", \"value\" FROM \"settings\" WHERE \"key\" IN ('sync_role', 'number_suffix', "
                             "'device_id', 'sync_pushed', 'sync_pulled', 'sync_cpushed', 'sync_cpulled', ?, ?)"),
              {QString::fromLatin1(kShopCopyKey), QString::fromLatin1(kLetterAskedKey)}, [&](const ResultRow& r) {
                  settings.insert(r.text(QStringLiteral("key")), r.text(QStringLiteral("value")));
                  return true;
              });
    const QString role = settings.value(QStringLiteral("sync_role"));
    const QString letter = settings.value(QStringLiteral("number_suffix"));
    if (role != QLatin1String("device") && role != QLatin1String("cloud")) return;
    if (letter.isEmpty() || settings.contains(QString::fromLatin1(kShopCopyKey)) ||
        settings.contains(QString::fromLatin1(kLetterAskedKey)))
        return;
    // An exchange that went through leaves a cursor: its letter was settled then (given by the
    // main PC, or looked at against the shop's rows). A restore starts some cursors over, but
    // keeps the shop's letters, which name the PC the main PC or the relay settled a letter for.
    for (const char* cursor : {"sync_pushed", "sync_pulled", "sync_cpushed", "sync_cpulled"}) {
        const QString value = settings.value(QString::fromLatin1(cursor));
        if (!value.isEmpty() && value != QLatin1String("0")) return;
    }
    const QString self = settings.value(QStringLiteral("device_id"));
    if (!self.isEmpty() && s.setting(QString::fromLatin1(kShopLetterPrefix) + letter) == self) return;
    s.setSetting(QString::fromLatin1(kLetterAskedKey), letter);
    s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" = 'number_suffix'"));
}

}  // namespace vantrel::db
