// A screen's tabs in a window too narrow for them all go on to further lines, each tab whole and
// inside the window, in the reading order of the language; the keyboard chooses a tab as a tab
// bar's arrows do, Left going to the tab drawn on the left.
#include <QKeyEvent>
#include <QSignalSpy>
#include <QToolButton>

#include "app/widgets/tab_strip.h"
#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

const QStringList kTitles{QStringLiteral("In the workshop (3)"), QStringLiteral("Ready (2)"),
                          QStringLiteral("History (500)"), QStringLiteral("Stock value")};

TabStrip* stripOf(const QStringList& titles) {
    auto* strip = new TabStrip;
    for (const QString& t : titles) strip->addTab(t);
    return strip;
}

TEST_F(WidgetsTest, TabsGoOnToAnotherLineWholeInReadingOrderInANarrowWindow) {
    for (Lang lang : {Lang::En, Lang::Ar}) {
        useLook(lang);
        TabStrip* strip = show(stripOf(kTitles), QSize(260, 200));
        QApplication::processEvents();
        std::vector<QRect> places;
        for (int i = 0; i < strip->count(); ++i) {
            QToolButton* tab = strip->tabButton(i);
            ASSERT_TRUE(tab->isVisible()) << i;
            const QRect r(tab->mapTo(window.get(), QPoint(0, 0)), tab->size());
            EXPECT_TRUE(window->rect().contains(r)) << langCode(lang).toStdString() << " tab " << i;
            EXPECT_GE(tab->width(), tab->sizeHint().width()) << langCode(lang).toStdString() << " tab " << i;
            places.push_back(r);
        }
        EXPECT_GT(places.back().top(), places.front().top()) << "all the tabs on one line at 260 px";
        // On its first line the second tab follows the first in the reading direction.
        if (places[1].top() == places[0].top()) {
            if (lang == Lang::Ar) EXPECT_LT(places[1].left(), places[0].left());
            else EXPECT_GT(places[1].left(), places[0].left());
        }
        window.reset();
    }
    useLook(Lang::En);
}

TEST_F(WidgetsTest, TheKeyboardChoosesATabAlongTheReadingSide) {
    struct Case {
        Lang lang;
        Qt::Key key;
        int from;
        int to;
    } cases[] = {
        {Lang::En, Qt::Key_Right, 0, 1}, {Lang::En, Qt::Key_Left, 1, 0}, {Lang::Ar, Qt::Key_Left, 0, 1},
        {Lang::Ar, Qt::Key_Right, 1, 0}, {Lang::En, Qt::Key_End, 0, 3},  {Lang::Ar, Qt::Key_Home, 3, 0},
        {Lang::En, Qt::Key_Left, 0, 0},
    };
    for (const Case& c : cases) {
        useLook(c.lang);
        TabStrip* strip = show(stripOf(kTitles));
        strip->setCurrentIndex(c.from);
        strip->setFocus();
        QSignalSpy changed(strip, &TabStrip::currentChanged);
        QTest::keyClick(strip, c.key);
        EXPECT_EQ(strip->currentIndex(), c.to) << langCode(c.lang).toStdString() << " key " << c.key << " from " << c.from;
        EXPECT_EQ(changed.count(), c.from == c.to ? 0 : 1);
        for (int i = 0; i < strip->count(); ++i) EXPECT_EQ(strip->tabButton(i)->isChecked(), i == c.to);
        window.reset();
    }
    useLook(Lang::En);
}

TEST_F(WidgetsTest, AClickedTabIsChosenAndKeepsItsTitle) {
    TabStrip* strip = show(stripOf({QStringLiteral("Accounts"), QStringLiteral("Profit && loss")}));
    QSignalSpy changed(strip, &TabStrip::currentChanged);
    QTest::mouseClick(strip->tabButton(1), Qt::LeftButton);
    EXPECT_EQ(strip->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(strip->tabText(1), "Profit && loss");
    EXPECT_TRUE(strip->hasFocus());
}

}  // namespace
}  // namespace vantrel::test
