// The audit's own checks, on small windows whose faults are known: a cut label and button, a widget
// outside its window, a reordered amount; and the same windows done right, which pass.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "layout_checks.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

TEST(ScreenLayoutAudit, TheChecksTellAReorderedAmountFromAnIsolatedOne) {
    useLook(Lang::Ar);
    const QFont font;
    struct Case {
        const char* text;
        Qt::LayoutDirection direction;
        bool reordered;
    } cases[] = {
        {"المبلغ: 45 000 DA", Qt::RightToLeft, true},
        {"المبلغ: 1 250 000 DA", Qt::RightToLeft, true},
        {"المبلغ: \u206645 000 DA\u2069", Qt::RightToLeft, false},
        {"المبلغ: 45\u202F000 DA", Qt::RightToLeft, false},
        {"Total : 45 000 DA", Qt::LeftToRight, false},
        {"45 000", Qt::LeftToRight, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberReordered(QString::fromUtf8(c.text), font, c.direction), c.reordered) << c.text;
    useLook(Lang::En);
}

TEST(ScreenLayoutAudit, TheChecksFindCutTextAndWidgetsOutsideTheirWindow) {
    useLook(Lang::Fr);
    QWidget window;
    window.resize(300, 100);
    auto* row = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Prévenir le client par WhatsApp"), &window);
    auto* button = new QPushButton(QStringLiteral("Enregistrer"), &window);
    row->addWidget(label);
    row->addWidget(button);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(auditLayout(&window).empty());  // room enough: nothing found

    label->setFixedWidth(60);
    button->setFixedWidth(40);
    auto* outside = new QPushButton(QStringLiteral("OK"), &window);
    outside->setGeometry(260, 80, 80, 40);  // past the right and bottom edges
    outside->show();
    QCoreApplication::processEvents();
    QStringList found;
    for (const LayoutFinding& f : auditLayout(&window)) found << f.text();
    const QString all = found.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Prévenir le client")) && all.contains(QStringLiteral("text needs"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"Enregistrer\": text needs"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"OK\": cut by its container or the window"))) << all.toStdString();
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
