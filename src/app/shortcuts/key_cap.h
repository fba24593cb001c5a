#pragma once
// A small key-shaped label showing a combination ("Ctrl+P"), always left to right.

#include <QLabel>

namespace vantrel {

class KeyCap : public QLabel {
    Q_OBJECT
public:
    explicit KeyCap(const QString& label, QWidget* parent = nullptr);
    void restyle();

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace vantrel
