#pragma once
// A row of choice chips that scrolls sideways: one chip is chosen at a time, and choosing the
// chosen one keeps it. Used by the activity and expiry screens for their filters.

#include <QScrollArea>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace vantrel {

class FilterChips : public QScrollArea {
    Q_OBJECT
public:
    explicit FilterChips(int count, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(chips_.size()); }
    QPushButton* chip(int i) const { return chips_[static_cast<size_t>(i)]; }
    int current() const;
    void setCurrent(int i);
    // Texts in chip order.
    void setTexts(const QStringList& texts);

signals:
    void chosen(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    // Each chip at least as wide as its text in the font it is painted with.
    void fitWidths();

    QWidget* row_;
    QButtonGroup* group_;
    std::vector<QPushButton*> chips_;
};

}  // namespace vantrel
