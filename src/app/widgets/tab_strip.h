#pragma once
// A screen's tabs as a row that goes on to a second line when the window is too narrow for them
// all, so every tab's title stays whole and in reach (a tab bar would hide its last tabs behind
// scroll arrows). One tab is current at a time; the strip is one stop of the focus chain and its
// arrow keys, Home and End choose a tab as a tab bar's do, the arrows following the reading side.

#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QToolButton;

namespace vantrel {

class FlowLayout;

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    int addTab(const QString& text);
    int count() const { return static_cast<int>(tabs_.size()); }
    // The title as given: a doubled "&" shows as one.
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    QToolButton* tabButton(int index) const { return tabs_[static_cast<size_t>(index)]; }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyleTabs();

    FlowLayout* flow_;
    QButtonGroup* group_;
    std::vector<QToolButton*> tabs_;
    int current_ = -1;
};

}  // namespace vantrel
