#pragma once
// The page of a module whose screen does not exist yet: its title and an empty state.

#include <QWidget>

#include "l10n/l10n.h"

class QLabel;

namespace vantrel {

class EmptyState;

class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    PlaceholderScreen(const Text& title, const QString& icon, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    EmptyState* emptyState() const { return empty_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    Text titleText_;
    QLabel* title_;
    EmptyState* empty_;
};

}  // namespace vantrel
