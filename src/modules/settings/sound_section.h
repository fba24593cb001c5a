#pragma once
// "Sounds": the sound effects switch, the volume (0 … 100 in steps of 10, written while it is
// dragged) and "Test"; and the switch that starts the program in full screen.

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace vantrel {

class AppScope;
class SettingSwitch;

class SoundSection : public QWidget {
    Q_OBJECT
public:
    explicit SoundSection(AppScope* scope, QWidget* parent = nullptr);
    QSlider* slider() const { return slider_; }
    QPushButton* testButton() const { return test_; }
    SettingSwitch* soundSwitch() const { return switch_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSettings();
    void paintIcons();

    AppScope* scope_;
    SettingSwitch* switch_;
    QLabel* low_;
    QSlider* slider_;
    QLabel* value_;
    QLabel* high_;
    QPushButton* test_;
};

// "Start in full screen" ("start_fullscreen", on unless "0"); it takes effect at the next start.
class FullScreenSetting : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenSetting(AppScope* scope, QWidget* parent = nullptr);
};

}  // namespace vantrel
