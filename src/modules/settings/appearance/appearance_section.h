#pragma once
// "Customize the appearance" in the settings: the main and second colours as two round swatches,
// the theme mode's name and the button that opens the editor; it follows the settings live.

#include <QWidget>

#include <QPointer>

#include "modules/settings/appearance/appearance_editor.h"

class QLabel;
class QPushButton;

namespace vantrel {

class AppScope;
class AppearanceEditor;

class AppearanceSection : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceSection(AppScope* scope, QWidget* parent = nullptr);

    QRgb mainSwatch() const { return main_; }
    QRgb secondSwatch() const { return second_; }
    QString modeText() const;
    QPushButton* openButton() const { return open_; }
    // The editor opened by the button, while it is open.
    AppearanceEditor* editor() const { return editor_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSettings();

    AppScope* scope_;
    QRgb main_ = 0;
    QRgb second_ = 0;
    QLabel* mainDot_;
    QLabel* secondDot_;
    QLabel* mode_;
    QPushButton* open_;
    QPointer<AppearanceEditor> editor_;
};

}  // namespace vantrel
