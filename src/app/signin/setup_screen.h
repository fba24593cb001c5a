#pragma once
// First run: the owner names the business, picks its kind, chooses whether to start with
// ready-made products, and creates his own account. Another PC of the business joins from here.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

class AppScope;

class SetupScreen : public QWidget {
    Q_OBJECT
public:
    explicit SetupScreen(AppScope* scope, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void nameProfiles();
    // Every check at once; true when all pass.
    bool validate();
    void submit();
    void setBusy(bool busy);

    AppScope* scope_;
    QLineEdit* business_;
    QComboBox* profile_;
    QCheckBox* presets_;
    QLineEdit* owner_;
    QLineEdit* pin_;
    QLineEdit* repeat_;
    QLabel* businessError_;
    QLabel* ownerError_;
    QLabel* pinError_;
    QLabel* repeatError_;
    QPushButton* start_;
    bool busy_ = false;
};

}  // namespace vantrel
