#pragma once
// The day the journal shows, kept for the open store: it survives leaving and reopening the money
// screen and starts again from today after a store switch or a restart. Only its calendar date
// matters; the time of day rides along.

#include <QDateTime>
#include <QObject>

namespace vantrel {

class AppScope;

class JournalDay : public QObject {
    Q_OBJECT
public:
    // The scope's one instance, made at first use (on the platform's present moment).
    static JournalDay& of(AppScope* scope);

    QDateTime value() const { return value_; }
    void setValue(const QDateTime& day);
    // One local calendar day earlier or later, however long that day is where the clocks change.
    void step(int days);

signals:
    void changed();

private:
    JournalDay(AppScope* scope, QDateTime initial);
    QDateTime value_;
};

}  // namespace vantrel
