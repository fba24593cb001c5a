// The checks of popup_checks.h on small windows whose faults are known (a drop-down list one row
// short, a chosen Arabic text cut by its field, a calendar too narrow for its day names, in
// Arabic-Indic digits or in another language than the window, a heading over the wrong side of its
// column, cells touching the table's edge, a number in Arabic-Indic digits), and the same windows
// done right, which pass.

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

#include "app/dates/date_calendar.h"
#include "popup_checks.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

// A drop-down whose list comes out 13 px short of its rows, as the lists laid over their box did.
class ShortListCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        QComboBox::showPopup();
        QWidget* list = view()->window();
        list->resize(list->width(), list->height() - 13);
    }
};

// Cells that keep their text 16 px from the sides of the cell.
class PaddedCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem inside = option;
        inside.rect.adjust(16, 0, -16, 0);
        QStyledItemDelegate::paint(painter, inside, index);
    }
};

QTableView* table(QWidget* parent, bool padded) {
    auto* model = new QStandardItemModel(2, 2, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("Mois"), QStringLiteral("Ventes")});
    for (int r = 0; r < 2; ++r) {
        model->setItem(r, 0, new QStandardItem(QStringLiteral("mars 2025")));
        auto* amount = new QStandardItem(QStringLiteral("33 800 DA"));
        amount->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        model->setItem(r, 1, amount);
    }
    if (padded) {  // headings on their cells' side, cells clear of the edges
        model->setHeaderData(0, Qt::Horizontal, int(Qt::AlignLeading | Qt::AlignVCenter), Qt::TextAlignmentRole);
        model->setHeaderData(1, Qt::Horizontal, int(Qt::AlignTrailing | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (padded) view->setItemDelegate(new PaddedCells(view));
    return view;
}

TEST(PopupChecks, FindWhatListsCalendarsAndTablesHideAndPassTheSameDoneRight) {
    struct Case {
        const char* name;
        Lang lang;
        std::function<QWidget*(QWidget*)> make;
        const char* found;  // part of the one finding, or "" for none
    };
    const auto combo = [](QComboBox* c, int fixedHeight) {
        c->addItems({QStringLiteral("أي طاولة"), QStringLiteral("طاولة 1"), QStringLiteral("طاولة 2")});
        if (fixedHeight > 0) {
            c->ensurePolished();  // the theme's least height first, then one below it
            c->setFixedHeight(fixedHeight);
        }
        return c;
    };
    const Case cases[] = {
        {"a list one row short", Lang::Ar, [&](QWidget* p) { return combo(new ShortListCombo(p), 0); }, "row 3 of 3"},
        {"a whole list", Lang::Ar, [&](QWidget* p) { return combo(new QComboBox(p), 0); }, ""},
        {"a chosen text cut", Lang::Ar, [&](QWidget* p) { return combo(new QComboBox(p), 36); }, "chosen text is"},
        {"a narrow calendar", Lang::Ar,
         [](QWidget* p) {
             auto* c = new QCalendarWidget(p);
             c->setFixedWidth(330);
             return c;
         },
         "day name needs"},
        {"Arabic-Indic days", Lang::Ar,
         [](QWidget* p) {
             auto* c = new DateCalendar(p);
             c->setLocale(QLocale(QStringLiteral("ar")));
             return c;
         },
         "digits other than 0–9"},
        {"a calendar in the date field's C locale", Lang::Ar,
         [](QWidget* p) {
             auto* c = new DateCalendar(p);
             c->setLocale(QLocale::c());
             return c;
         },
         "names months and days in C"},
        {"the program's calendar", Lang::Ar, [](QWidget* p) { return new DateCalendar(p); }, ""},
        {"a heading on the far side", Lang::Fr, [](QWidget* p) { return table(p, false); },
         "heading stands at the other side"},
        {"a padded table", Lang::Fr, [](QWidget* p) { return table(p, true); }, ""},
        {"an Arabic-Indic number", Lang::Ar, [](QWidget* p) { return new QLabel(QStringLiteral("المجموع ١٢٣"), p); },
         "digits other than 0–9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useLook(c.lang);
        QWidget window;
        window.resize(640, 420);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(c.make(&window), 0, Qt::AlignTop);
        column->addStretch(1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QStringList found;
        for (const LayoutFinding& f : auditPopupsAndTables(&window)) found << f.text();
        if (*c.found == '\0') {
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_FALSE(found.isEmpty());
            EXPECT_TRUE(found.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.found)))
                << found.join(QLatin1Char('\n')).toStdString();
        }
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
