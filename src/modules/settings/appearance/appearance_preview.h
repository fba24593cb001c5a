#pragma once
// A sample screen in the theme a look gives (`_Preview`): only this subtree is styled, from the
// same buildTheme the application uses, with its texts scaled by the look's text scale. The
// application's own theme is never touched.

#include <QWidget>

#include "app/theme/theme.h"
#include "modules/settings/appearance/appearance_look.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vantrel {

class MoneyText;

class AppearancePreview : public QWidget {
    Q_OBJECT
public:
    explicit AppearancePreview(QWidget* parent = nullptr);

    // Restyles the sample for `look` in the interface language `lang`.
    void setLook(const AppearanceLook& look, const QString& lang);
    const Theme& theme() const { return theme_; }
    double textScale() const { return scale_; }

private:
    Theme theme_;
    double scale_ = 1.0;
    QScrollArea* scroll_;
    QWidget* page_;
    QLabel* heading_;
    std::vector<QLabel*> tiles_;
    QLabel* trend_;
    QLabel* salesLabel_;
    MoneyText* amount_;
    QLineEdit* search_;
    QPushButton* pay_;
    QPushButton* cancel_;
    QLabel* chip_;
};

}  // namespace vantrel
