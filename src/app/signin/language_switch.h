#pragma once
// Three segments "عربي", "FR", "EN": the open store's language, written to the setting "lang"
// when another is chosen (every screen follows the setting). The segment of the language in use
// stays chosen while the store cannot take another.

#include <QWidget>

class QButtonGroup;

namespace vantrel {

class AppScope;

class LanguageSwitch : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSwitch(AppScope* scope, QWidget* parent = nullptr);

private:
    void showInUse();

    AppScope* scope_;
    QButtonGroup* group_;
};

}  // namespace vantrel
