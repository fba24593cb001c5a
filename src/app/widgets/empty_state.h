#pragma once
// What an empty list or page shows: a large icon, a sentence and, when given, one action.

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel {

class EmptyState : public QWidget {
    Q_OBJECT
public:
    // `icon` is a Material Icons name; `action`, when given, is reparented below the text.
    EmptyState(const QString& icon, const QString& text, QPushButton* action = nullptr, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLabel* textLabel() const { return text_; }
    QPushButton* action() const { return action_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();
    QString iconName_;
    QLabel* icon_;
    QLabel* text_;
    QPushButton* action_;
};

}  // namespace vantrel
