#pragma once
// "About": the program's version and the update check; the guided tour again; and the list of
// announced integrations ("Coming soon", none of them does anything yet).

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel {

class AppScope;

class AboutSection : public QWidget {
    Q_OBJECT
public:
    explicit AboutSection(AppScope* scope, QWidget* parent = nullptr);
    QLabel* versionLabel() const { return version_; }
    // "Check for updates", or "Download <version>" once an update with an address is known.
    QPushButton* updateButton() const { return button_; }
    bool checking() const { return checking_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void check();
    void download();

    AppScope* scope_;
    QLabel* version_;
    QPushButton* button_;
    QLabel* notSetUp_;
    bool checking_ = false;
};

class TourButton : public QWidget {
    Q_OBJECT
public:
    explicit TourButton(AppScope* scope, QWidget* parent = nullptr);
};

class IntegrationsList : public QWidget {
    Q_OBJECT
public:
    explicit IntegrationsList(AppScope* scope, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace vantrel
