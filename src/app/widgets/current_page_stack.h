#pragma once
// Pages one at a time (a screen's tabs, a list and its empty or loading state) that ask of their
// window only what the page shown asks: a stack that asked the least size of its widest page would
// keep the window from narrowing again once that page had been opened.

#include <QStackedWidget>

namespace vantrel {

class CurrentPageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit CurrentPageStack(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace vantrel
