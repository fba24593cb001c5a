#pragma once
// A write that a click makes (a language, a switch, a choice, a swatch, a size) is looked at: when
// the store cannot take it (its disk full, a read-only mount), the control's window says the cause
// in the user's words ("Something went wrong: the disk is full. Nothing was saved."), the failure
// goes to the log, and the control shows again what the store holds (`showStored`: the language
// that is really in use stays chosen, a switch goes back, a swatch stays unchosen).
//
//   connect(swatch, &QAbstractButton::clicked, this, [this, argb] {
//       writeSetting(this, scope_, QStringLiteral("invoice_color"), QString::number(argb));
//   });
//   watchClickWrite(this, scope_, setShortcut(scope_, action, combo), [this] { refresh(); }, "a shortcut");

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>

class QWidget;

namespace vantrel {

class AppScope;

// Follows `write` on the scope, so that a failure is logged even when `control` is gone by then;
// the notice and `showStored` only while `control` lives. `what` names the write in the log.
void watchClickWrite(QWidget* control, AppScope* scope, QFuture<void> write, std::function<void()> showStored = {},
                     QByteArray what = "a click's write");

// One setting written on a click, watched as above.
void writeSetting(QWidget* control, AppScope* scope, const QString& key, const QString& value,
                  std::function<void()> showStored = {});

}  // namespace vantrel
