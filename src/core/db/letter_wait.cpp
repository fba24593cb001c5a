#include "core/db/letter_wait.h"

#include "core/db/session.h"

namespace vantrel::db {

LetterWait letterWaitOf(const QString& role, const QString& letter, bool shopCopy) {
    if (role == QLatin1String("hub")) return LetterWait::None;
    if (shopCopy) return LetterWait::ShopCopy;
    // A client of the local network numbers under the letter the main PC gives it: without one
    // yet, its numbers would be the main PC's.
    if (role == QLatin1String("device") && letter.isEmpty()) return LetterWait::MainPcLetter;
    return LetterWait::None;
}

LetterWait letterWaitIn(Session& s) {
    QString role, letter;
    bool shopCopy = false;
    s.forEach(QStringLiteral("SELECT \"key\", \"value\" FROM \"settings\" WHERE \"key\" IN ('sync_role', 'number_suffix', ?)"),
              {QString::fromLatin1(kShopCopyKey)}, [&](const ResultRow& r) {
                  const QString key = r.text(QStringLiteral("key"));
                  if (key == QLatin1String("sync_role")) role = r.text(QStringLiteral("value"));
                  else if (key == QLatin1String("number_suffix")) letter = r.text(QStringLiteral("value"));
                  else shopCopy = true;
                  return true;
              });
    return letterWaitOf(role, letter, shopCopy);
}

LetterWaitException::LetterWaitException(LetterWait why)
    : std::runtime_error(why == LetterWait::ShopCopy
                             ? "a copy of a shop's PC issues no number and changes no drawer until it joined the shop"
                             : "this PC issues no number and changes no drawer until the main PC gave it its letter"),
      why_(why) {}

void refuseWhileLetterWaitIn(Session& s) {
    if (const LetterWait why = letterWaitIn(s); why != LetterWait::None) throw LetterWaitException(why);
}

}  // namespace vantrel::db
