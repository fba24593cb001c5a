#include "app/signin/language_switch.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "app/scope/app_scope.h"
#include "app/widgets/click_write.h"
#include "app/widgets/labels.h"
#include "core/db/app_database.h"

namespace vantrel {

LanguageSwitch::LanguageSwitch(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("languageSwitch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    const std::pair<Lang, QString> segments[] = {
        {Lang::Ar, QStringLiteral("عربي")}, {Lang::Fr, QStringLiteral("FR")}, {Lang::En, QStringLiteral("EN")}};
    for (const auto& [lang, caption] : segments) {
        auto* button = new QPushButton(caption, this);
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("lang_") + langCode(lang));
        group_->addButton(button, int(lang));
        fillWhileChecked(button);
        // Each segment as wide as its text in its present look (the chosen one is set larger):
        // a narrow header squeezes the name beside it, never a segment.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(button);
    }
    scope_->locale().follow(this, [this](Lang) { showInUse(); });
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        const Lang chosen = Lang(id);
        if (chosen == scope_->locale().value()) return;
        // A store that cannot take the choice (a full or read-only disk) says why, and the language
        // the page is really in stays chosen. The sign-in page and the first run offer it before
        // anyone is signed in: it is written whoever is.
        watchClickWrite(this, scope_, scope_->db().setSetting(QStringLiteral("lang"), langCode(chosen)),
                        [this] { showInUse(); }, "writing the setting lang");
    });
}

void LanguageSwitch::showInUse() {
    if (auto* b = group_->button(int(scope_->locale().value()))) b->setChecked(true);
}

}  // namespace vantrel
