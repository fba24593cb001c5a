#include "app/widgets/letter_wait_notice.h"

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/reading_side.h"
#include "l10n/letter_wait_texts.h"

namespace vantrel {

QString letterWaitMessage(const L& l, db::LetterWait why) {
    switch (why) {
    case db::LetterWait::ShopCopy: return l(texts::waitsAsShopCopy);
    case db::LetterWait::MainPcLetter: return l(texts::waitsForMainPcLetter);
    case db::LetterWait::OnlineLetter: return l(texts::waitsForOnlineLetter);
    case db::LetterWait::None: break;
    }
    return QString();
}

db::LetterWait letterWaitOf(const AppScope& scope) {
    const SettingsMap& map = scope.settingsMap();
    return db::letterWaitOf(map.value(QStringLiteral("sync_role")), map.value(QStringLiteral("number_suffix")),
                            map.contains(QString::fromLatin1(db::kShopCopyKey)),
                            map.contains(QString::fromLatin1(db::kLetterAskedKey)));
}

LetterWaitNotice::LetterWaitNotice(AppScope* scope, QWidget* parent) : QLabel(parent), scope_(scope) {
    setObjectName(QStringLiteral("letterWaitNotice"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // In the theme's colour of a refusal, whichever look is chosen later.
    setTextStyle(this, TextStyle::Error);
    alignToReadingSide(this);
    connect(&scope_->settings(), &ObservableBase::changed, this, &LetterWaitNotice::refresh);
    connect(&scope_->locale(), &ObservableBase::changed, this, &LetterWaitNotice::refresh);
    refresh();
}

void LetterWaitNotice::refresh() {
    const QString message = letterWaitMessage(currentL(), letterWaitOf(*scope_));
    setText(message);
    setVisible(!message.isEmpty());
}

}  // namespace vantrel
