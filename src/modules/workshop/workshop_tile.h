#pragma once
// The dashboard tile of the workshop: how many jobs are in the workshop and how many are ready.

#include "app/widgets/section.h"

namespace vantrel {

class AppScope;
class Pill;

class WorkshopTile : public Section {
    Q_OBJECT
public:
    explicit WorkshopTile(AppScope* scope, QWidget* parent = nullptr);

    Pill* activePill() const { return active_; }
    Pill* readyPill() const { return ready_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppScope* scope_;
    QLabel* activeLabel_;
    QLabel* readyLabel_;
    Pill* active_;
    Pill* ready_;
};

}  // namespace vantrel
