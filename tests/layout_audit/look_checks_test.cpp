// The audit's look checks (look_checks.h) on small windows whose faults are known, and on the same
// windows done right, which pass.

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/theme/icons.h"
#include "app/widgets/labels.h"
#include "l10n/common_texts.h"
#include "look_checks.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

QStringList texts(const std::vector<LayoutFinding>& found) {
    QStringList out;
    for (const LayoutFinding& f : found) out << f.text();
    return out;
}

class LookChecks : public ::testing::Test {
protected:
    void TearDown() override { useLook(Lang::En); }

    // A shown window of one row holding `widgets`.
    std::unique_ptr<QWidget> row(std::initializer_list<QWidget*> widgets, QWidget* window = nullptr) {
        std::unique_ptr<QWidget> owner(window != nullptr ? window : new QWidget);
        auto* layout = new QHBoxLayout(owner.get());
        for (QWidget* w : widgets) {
            w->setParent(owner.get());
            layout->addWidget(w);
        }
        owner->resize(640, 120);
        owner->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
        return owner;
    }
};

// A choice drawn the same chosen and not chosen (the theme's look before it had a chosen one) is
// found, in a light and a dark theme; the theme's own chosen look passes, on push and tool buttons,
// also inside an exclusive group, and every button is left as it was.
TEST_F(LookChecks, AChoiceThatLooksTheSameChosenIsFound) {
    for (Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        useLook(Lang::Fr, brightness);
        auto* plain = makeButton(QStringLiteral("Au mois"), ButtonVariant::Outlined);
        plain->setCheckable(true);
        auto* chosen = makeButton(QStringLiteral("À l'heure"), ButtonVariant::Outlined);
        chosen->setCheckable(true);
        chosen->setChecked(true);
        auto* tool = new QToolButton;
        tool->setIcon(materialIcon(QStringLiteral("calculate")));
        tool->setCheckable(true);
        auto* same = makeButton(QStringLiteral("Sans sel"), ButtonVariant::Outlined);
        same->setObjectName(QStringLiteral("sameLook"));
        same->setCheckable(true);
        same->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: transparent; color: %1; border-color: %2; }")
                                .arg(cssColor(currentTheme().scheme.primary), cssColor(currentTheme().colors.border)));
        auto window = row({plain, chosen, tool, same});
        QButtonGroup group;
        group.setExclusive(true);
        group.addButton(plain);
        group.addButton(chosen);
        const QStringList found = texts(auditCheckedLooks(window.get()));
        ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
        EXPECT_TRUE(found[0].contains(QStringLiteral("#sameLook")) && found[0].contains(QStringLiteral("looks the same")))
            << found[0].toStdString();
        EXPECT_FALSE(plain->isChecked());
        EXPECT_TRUE(chosen->isChecked());
        EXPECT_FALSE(tool->isChecked());
        EXPECT_TRUE(group.exclusive());
    }
}

// An icon with its text pushed away from it is found; the theme's button, in either direction,
// keeps them side by side.
TEST_F(LookChecks, AnIconFarFromItsTextIsFound) {
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        auto* beside = makeButton(currentL().pick("تصليح جديد", "New repair", "Nouvelle réparation"), ButtonVariant::Filled);
        beside->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
        auto* away = makeButton(QStringLiteral("            ") + currentL().pick("إدخال نقود", "Cash in", "Entrée d'espèces"),
                                ButtonVariant::Outlined);
        away->setObjectName(QStringLiteral("away"));
        away->setIcon(materialIcon(QStringLiteral("south_west")));
        auto window = row({beside, away});
        const QStringList found = texts(auditIconBesideText(window.get()));
        ASSERT_EQ(found.size(), 1) << int(lang) << found.join('\n').toStdString();
        EXPECT_TRUE(found[0].contains(QStringLiteral("#away"))) << found[0].toStdString();
    }
}

// A multi-line field laid out left to right in the Arabic view is found, empty or not; the
// program's fields start at the right.
TEST_F(LookChecks, AMultiLineFieldAgainstTheViewsDirectionIsFound) {
    useLook(Lang::Ar);
    auto* right = new QPlainTextEdit(QStringLiteral("Écran cassé"));
    auto* empty = new QPlainTextEdit;
    auto* wrong = new QPlainTextEdit(QStringLiteral("الشاشة مكسورة"));
    wrong->setObjectName(QStringLiteral("wrong"));
    auto window = row({right, empty, wrong});
    QTextOption leftToRight = wrong->document()->defaultTextOption();
    leftToRight.setTextDirection(Qt::LeftToRight);
    leftToRight.setAlignment(Qt::AlignLeft);
    wrong->document()->setDefaultTextOption(leftToRight);
    const QStringList found = texts(auditFieldDirection(window.get()));
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("#wrong"))) << found[0].toStdString();
}

// A dialog whose Cancel comes after its confirming button in the reading order is found, in French
// and in Arabic; the order of the program's dialogs passes.
TEST_F(LookChecks, CancelAfterTheConfirmingButtonIsFound) {
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        for (bool cancelFirst : {true, false}) {
            auto* cancel = makeButton(currentL()(texts::cancel), ButtonVariant::Text);
            auto* ok = makeButton(currentL()(texts::confirm), ButtonVariant::Filled);
            auto window = cancelFirst ? row({cancel, ok}, new QDialog) : row({ok, cancel}, new QDialog);
            const QStringList found = texts(auditDialogButtonOrder(window.get()));
            EXPECT_EQ(found.size(), cancelFirst ? 0 : 1) << int(lang) << found.join('\n').toStdString();
        }
    }
}

TEST_F(LookChecks, ACountReadOnTheWrongSideOfItsNameIsFound) {
    useLook(Lang::Ar);
    const QFont font;
    const struct {
        const char* text;
        Qt::LayoutDirection direction;
        bool outOfPlace;
    } cases[] = {
        {"فيتامين C × 4", Qt::RightToLeft, true},  // read "فيتامين 4 × C"
        {"\u2068فيتامين C\u2069 × 4", Qt::RightToLeft, false},
        {"Coca-Cola × 12", Qt::RightToLeft, true},
        {"\u2068Coca-Cola\u2069 × 12", Qt::RightToLeft, false},
        {"حليب × 40", Qt::RightToLeft, false},
        {"Vitamine C × 4", Qt::LeftToRight, false},
        {"\u2068فيتامين C\u2069 × 4", Qt::LeftToRight, false},
        {"40 × 30 mm", Qt::LeftToRight, false},  // not a count after a name
    };
    for (const auto& c : cases)
        EXPECT_EQ(countOutOfPlace(QString::fromUtf8(c.text), font, c.direction), c.outOfPlace) << c.text;
}

}  // namespace
}  // namespace vantrel::test
