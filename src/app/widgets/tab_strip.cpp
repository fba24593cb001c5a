/*
 * Keeps a row of checkable buttons of which one is current. Clicks, keys and calls from outside
 * meet in setCurrentIndex, which checks the button, stores the index, restyles and then emits
 * currentChanged. A tab's index is both its place in tabs_ and its id in the button group, so the
 * two must stay in step.
 */
#include "app/widgets/tab_strip.h"

#include "app/widgets/flow_layout.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent) {
    setProperty("tabStrip", true);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    flow_ = new FlowLayout(this, 0);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // idClicked comes from a click, not from setChecked, so setCurrentIndex doesn't call itself
    // through here. The buttons refuse the focus, so the strip takes it for them.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        setFocus(Qt::TabFocusReason);
        setCurrentIndex(id);
    });
}

int TabStrip::addTab(const QString& text) {
    auto* tab = new QToolButton(this);
    tab->setProperty("stripTab", true);
    tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tab->setCheckable(true);
    tab->setFocusPolicy(Qt::NoFocus);
    tab->setText(text);
    const int index = count();
    group_->addButton(tab, index);
    flow_->addWidget(tab);
    tabs_.push_back(tab);
    // The first tab becomes current here, so currentChanged(0) goes out before addTab has
    // returned.
    if (current_ < 0) setCurrentIndex(index);
    return index;
}

QString TabStrip::tabText(int index) const {
    if (index < 0 || index >= count()) return {};
    return tabs_[static_cast<size_t>(index)]->text();
}

void TabStrip::setTabText(int index, const QString& text) {
    if (index < 0 || index >= count()) return;
    tabs_[static_cast<size_t>(index)]->setText(text);
    flow_->invalidate();
}

void TabStrip::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    // Done even for the current index, so the button's checked state follows; the exclusive group
    // unchecks the one before.
    tabs_[static_cast<size_t>(index)]->setChecked(true);
    if (index == current_) return;
    current_ = index;
    restyleTabs();
    emit currentChanged(index);
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
    if (count() == 0) return QWidget::keyPressEvent(event);
    // Left goes to the tab drawn on the left: the one before in a left-to-right window, the next
    // one in a right-to-left window.
    const int back = isRightToLeft() ? Qt::Key_Right : Qt::Key_Left;
    const int forth = isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
    int to = current_;
    if (event->key() == back || event->key() == Qt::Key_Up) to = current_ - 1;
    else if (event->key() == forth || event->key() == Qt::Key_Down) to = current_ + 1;
    else if (event->key() == Qt::Key_Home) to = 0;
    else if (event->key() == Qt::Key_End) to = count() - 1;
    else return QWidget::keyPressEvent(event);
    // The ends don't wrap: with three tabs and the last one current, forward asks for 3, gets 2,
    // and nothing is emitted.
    setCurrentIndex(std::clamp(to, 0, count() - 1));
    event->accept();
}

void TabStrip::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    restyleTabs();
}

void TabStrip::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    restyleTabs();
}

// The current tab is drawn bold (its width follows) and shows the keyboard's focus while the
// strip holds it.
void TabStrip::restyleTabs() {
    for (int i = 0; i < count(); ++i) {
        QToolButton* tab = tabs_[static_cast<size_t>(i)];
        tab->setProperty("focusedTab", hasFocus() && i == current_);
        // A style sheet's property selectors are evaluated on polishing, so the changed property
        // needs this to show.
        tab->style()->unpolish(tab);
        tab->style()->polish(tab);
        tab->updateGeometry();
        tab->update();
    }
    flow_->invalidate();
}

}  // namespace vantrel
