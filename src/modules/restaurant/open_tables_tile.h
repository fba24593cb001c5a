#pragma once
// The dashboard tile of the restaurant: the oldest open orders that have lines, with their table,
// age and total.

#include <QStringList>

#include "app/widgets/section.h"

class QVBoxLayout;

namespace vantrel {

class AppScope;

class OpenTablesTile : public Section {
    Q_OBJECT
public:
    explicit OpenTablesTile(AppScope* scope, QWidget* parent = nullptr);

    // One "title|age|total" per row shown.
    QStringList rowTexts() const { return texts_; }
    // Re-reads the clock: the ages move on.
    void tick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppScope* scope_;
    QVBoxLayout* rows_ = nullptr;
    QStringList texts_;
};

}  // namespace vantrel
