// The reports screen on a temporary store: periods and their charts, the key figures, the extra
// sections, the live recomputation, and the workbook as openpyxl and LibreOffice read it.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "app/scope/app_scope.h"
#include "app/scope/live_while_shown.h"
#include "app/theme/apply_theme.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/tables/all_tables.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/services/report_service.h"
#include "modules/reports/report_charts.h"
#include "modules/reports/report_export.h"
#include "modules/reports/report_period.h"
#include "modules/reports/reports_screen.h"
#include "support/fake_platform_services.h"
#include "support/painted_text.h"
#include "support/test_support.h"
#include "support/ui_setup.h"
#include "test_paths.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Builds a time on the machine's own clock, midnight by default. The expected report bounds are
// local midnights, so a UTC time here would shift documents across days wherever the zone is not
// UTC.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// One document line in stored units: `qty` in thousandths (2500 reads 2.5 in the workbook),
// `total` in hundredths of the currency (12500 reads 125.0) and `taxRate` in hundredths of a
// percent (1900 reads 19.0 %). A line with no product id counts under "No category".
struct Line {
    std::optional<QString> productId;
    QString label = QStringLiteral("Line");
    int64_t qty = 1000;
    int64_t total = 0;
    int64_t taxRate = 0;
};

// Gives each test its own store in a temporary folder, a fake platform whose clock the test sets,
// and a scope over both. The helpers write rows straight to the store and block until they are in;
// `open` then builds the screen, which computes its report in the background. Tests therefore wait
// for a particular report instead of reading straight after a change.
class ReportsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        setNow(local(2025, 3, 10, 15));
        // The store asks this closure for the time at each call, so a later `setNow` also moves
        // the time the store sees. It keeps a pointer to `platform`, which must outlive the store.
        db = std::make_unique<db::AppDatabase>(QStringLiteral("reports"), dir.path(), [p = &platform] { return p->clock; });
        scope = std::make_unique<AppScope>(*db, platform);
        // Settings and users load in the background. Waiting here keeps a screen from being built
        // before the stored period can be read.
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    }
    // Takes things down from the outside in: the screen uses the scope and the scope uses the
    // store, so another order would leave one holding a dead reference. The language goes back to
    // English because the look is shared by the whole process.
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        screen.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    // The platform clock is kept in UTC, while tests give local times.
    void setNow(const QDateTime& t) { platform.clock = t.toUTC(); }

    // Adds a user named after the role, such as "cashier user", and signs him in if active. With
    // `active` false the row is still written but whoever was signed in stays so, which gives a
    // test documents by someone who has left.
    db::User signInAs(const QString& role, bool active = true) {
        db::UsersCompanion rest;
        rest.role = role;
        rest.active = active;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(role + QStringLiteral(" user"), QStringLiteral("x"), rest)));
        if (active) scope->signIn(u);
        return u;
    }

    // Returns the new product's id. The cost is per whole unit in hundredths: Tea at 3000 sold as
    // quantity 2000 costs 6000.
    QString product(const QString& name, int64_t cost) {
        return await(db->run([&](db::Session& s) {
            db::ProductsCompanion p = db::ProductsCompanion::insert(name);
            p.cost = cost;
            return s.products().insertReturning(p).id;
        }));
    }

    // Stores a final document with its lines and returns its id. Total, tax and stamp are written
    // as given and are not worked out from the lines, so the caller must keep them consistent: an
    // invoice with a 5000 line and a stamp of 100 needs a total of 5100.
    QString document(const QString& kind, int64_t total, const QDateTime& date, std::vector<Line> lines = {},
                     int64_t tax = 0, int64_t stamp = 0, std::optional<QString> user = std::nullopt) {
        // The closure runs on the store's queue but may capture by reference, since `await` does
        // not return before it has finished.
        return await(db->run([&](db::Session& s) {
            db::DocumentsCompanion d = db::DocumentsCompanion::insert(kind, QStringLiteral("N-%1").arg(++numbers_));
            d.total = total;
            d.date = date;
            d.status = QStringLiteral("final");
            d.tax = tax;
            d.stamp = stamp;
            d.userId = user;
            const QString id = s.documents().insertReturning(d).id;
            for (const Line& l : lines) {
                db::DocumentLinesCompanion line = db::DocumentLinesCompanion::insert(id, l.label, l.qty, 0, l.total);
                line.productId = l.productId;
                line.taxRate = l.taxRate;
                s.documentLines().insert(line);
            }
            return id;
        }));
    }

    // Records money received. The payment is tied to no document, so the payments panel is fed
    // separately from the sales.
    void payment(int64_t amount, const QString& method, const QDateTime& date) {
        await(db->run([&](db::Session& s) {
            db::PaymentsCompanion p = db::PaymentsCompanion::insert(amount);
            p.method = method;
            p.direction = QStringLiteral("in");
            p.date = date;
            s.payments().insert(p);
        }));
    }

    // A shown screen of `width` × 720 with its first report in.
    ReportsScreen* open(int width = 1280) {
        // The new screen is built before the assignment deletes the old one. A test that must not
        // have two alive at once resets `screen` first.
        screen = std::make_unique<ReportsScreen>(scope.get());
        screen->resize(width, 720);
        screen->show();
        // An EXPECT, because gtest's ASSERT macros need a function returning void. After a timeout
        // the test goes on with a screen that has no report.
        EXPECT_TRUE(waitUntil([&] { return screen->loaded() && !screen->computing(); }));
        QApplication::processEvents();
        return screen.get();
    }

    // Waits until every queued computation has run.
    void settle() {
        // One wait is not enough: a change noticed during a computation can ask for another, and
        // `computing()` may read false between the two. Draining the store lets that request
        // arrive before the second wait.
        waitUntil([&] { return !screen->computing(); });
        drain(*db);  // a recomputation the last one asked for has started, if there is one
        waitUntil([&] { return !screen->computing(); });
    }

    // Saves a picture only if VANTREL_SCREENSHOT_DIR is set. Ordinary runs return before the
    // half-second wait.
    static void screenshot(QWidget* w, const QString& name) {
        const QByteArray where = qgetenv("VANTREL_SCREENSHOT_DIR");
        if (where.isEmpty()) return;
        QTest::qWait(500);  // the bars' growth over
        w->grab().save(QString::fromUtf8(where) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Members are destroyed from last to first, so this order matters too: the folder outlives the
    // store's files, and `platform` outlives the store whose clock closure points at it.
    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<ReportsScreen> screen;
    // Numbers the documents N-1, N-2 and so on. gtest builds a new fixture for each test, so the
    // count starts afresh.
    int numbers_ = 0;
};

// Checks the plain text helpers, which need neither store nor screen.
TEST(ReportTexts, ChangeAndRates) {
    struct Case {
        int64_t current, previous;
        const char* text;
    };
    // The change is divided by the size of the previous figure, not its signed value: from -50 to
    // 100 is 150 over 50, hence +300.0 %. A previous figure of zero has no percentage and gives a
    // dash.
    for (const Case& c : {Case{150000, 100000, "+50.0 %"}, Case{50000, 100000, "-50.0 %"},
                          Case{100000, 100000, "+0.0 %"}, Case{1234, 0, "—"}, Case{100, -50, "+300.0 %"}}) {
        EXPECT_EQ(changePercentText(c.current, c.previous), QString::fromUtf8(c.text)) << c.current << " " << c.previous;
    }
    // Rates come in hundredths of a percent, whereas `fractionPercentText` takes a share of one:
    // 950 gives 9.5 %, and 0.235 gives 23.5 %.
    EXPECT_EQ(reportRateText(1900), QStringLiteral("19.0 %"));
    EXPECT_EQ(reportRateText(950), QStringLiteral("9.5 %"));
    EXPECT_EQ(reportRateText(0), QStringLiteral("0.0 %"));
    EXPECT_EQ(fractionPercentText(0.235), QStringLiteral("23.5 %"));
    EXPECT_EQ(periodLabel(L(Lang::Fr), Period::today), QString::fromUtf8("Aujourd\u2019hui"));
    // An unknown or empty key falls back to the week, so a bad stored setting still opens a
    // report.
    EXPECT_EQ(periodFromKey(QStringLiteral("foo")), Period::week);
    EXPECT_EQ(periodFromKey(QString()), Period::week);
    // The file name carries the period's key, not its translated label, and the date as
    // year-month-day.
    EXPECT_EQ(reportFileName(Period::lastMonth, QDate(2026, 4, 5)), QStringLiteral("vantrel-lastMonth-2026-04-05.xlsx"));
}

// Builds the sheets from a hand-made report, so rows, cell types and translations can be checked
// without writing a workbook.
TEST(ReportSheets, CostRowsAndLanguages) {
    PeriodReport r;
    // Sales of 20000 less returns of 5000 make the net 150.00 expected below; 6000 is the cost of
    // the goods, and the expenses of 2500 come off as well.
    r.summary = ReportSummary{20000, 5000, 6000, 1000, 3};
    r.expenses = 2500;
    // The second entry has an empty user id, which must show as a dash. The category "gone" below
    // is missing from `names` and must fall under "No category".
    r.extra.byUser = {{QStringLiteral("u1"), 15000, 3}, {QString(), 100, 1}};
    r.extra.byCategory = {{QStringLiteral("gone"), 100, 1000}};
    r.extra.vat.lines = {{950, 1000, 95}};
    ReportNames names;
    names.users.insert(QStringLiteral("u1"), QStringLiteral("Amina"));
    const auto withCosts = reportSheets(L(Lang::En), r, true, names);
    ASSERT_EQ(withCosts.size(), 7u);
    // The first sheet has no heading row, so row 0 is already net sales. The other sheets read
    // below start with headings, and their data begins at row 1.
    ASSERT_EQ(withCosts[0].rows.size(), 8u);
    EXPECT_EQ(std::get<double>(withCosts[0].rows[0][1]), 150.0);    // net sales
    EXPECT_EQ(std::get<double>(withCosts[0].rows[7][1]), 65.0);     // 150 − 60 − 25
    EXPECT_EQ(std::get<QString>(withCosts[3].rows[1][0]), QStringLiteral("Amina"));
    // `std::get` throws on the wrong alternative, so these lines check the cell's type as well as
    // its value: a count must be a whole number, an amount a double.
    EXPECT_EQ(std::get<int64_t>(withCosts[3].rows[1][1]), 3);
    EXPECT_EQ(std::get<QString>(withCosts[3].rows[2][0]), QStringLiteral("—"));
    EXPECT_EQ(std::get<QString>(withCosts[4].rows[1][0]), QStringLiteral("No category"));
    EXPECT_EQ(std::get<QString>(withCosts[6].rows[1][0]), QStringLiteral("9.5 %"));
    EXPECT_EQ(withCosts[6].rows.size(), 2u);  // no stamp duty, no stamp row
    // With costs not allowed, the rows that would reveal them go, leaving four of the eight.
    EXPECT_EQ(reportSheets(L(Lang::En), r, false, names)[0].rows.size(), 4u);
    const auto fr = reportSheets(L(Lang::Fr), r, false, names);
    EXPECT_EQ(fr[0].name, QStringLiteral("Rapports"));
    EXPECT_EQ(std::get<QString>(fr[3].rows[0][1]), QStringLiteral("articles"));
    EXPECT_EQ(std::get<QString>(reportSheets(L(Lang::Ar), r, false, names)[3].rows[0][1]), QString::fromUtf8("مادة"));
    EXPECT_EQ(fr[6].name, QStringLiteral("G50"));
}

// Ranges are half-open: the end is the first midnight no longer included, so today on 10 March
// ends at 11 March 0:00.
TEST(ReportPeriods, RangesAndChartStart) {
    const QDateTime now = local(2025, 3, 10, 15);
    EXPECT_EQ(periodRange(Period::today, now), std::make_pair(local(2025, 3, 10), local(2025, 3, 11)));
    // The week is the last seven days with today, 4 to 10 March, and not a calendar week.
    EXPECT_EQ(periodRange(Period::week, now), std::make_pair(local(2025, 3, 4), local(2025, 3, 11)));
    EXPECT_EQ(periodRange(Period::month, now), std::make_pair(local(2025, 3, 1), local(2025, 3, 11)));
    EXPECT_EQ(periodRange(Period::lastMonth, now), std::make_pair(local(2025, 2, 1), local(2025, 3, 1)));
    EXPECT_EQ(periodRange(Period::year, now), std::make_pair(local(2025, 1, 1), local(2025, 3, 11)));
    // Under 32 whole days: the whole period; else the last 31 days.
    const auto [yFrom, yTo] = periodRange(Period::year, local(2025, 3, 20, 9));
    // From 1 January to 21 March is 79 days, too many for the chart, so it starts 31 days before
    // the end: 21 March less 31 days is 18 February.
    EXPECT_EQ(reportChartStart(yFrom, yTo), local(2025, 2, 18));
    // The longest case that still fits: 1 January to 1 February is 31 days, so the chart keeps the
    // period's own start.
    const auto [jFrom, jTo] = periodRange(Period::year, local(2025, 1, 31, 9));
    EXPECT_EQ(reportChartStart(jFrom, jTo), local(2025, 1, 1));
}

// Follows the period from the default, through a pick and a click, into the stored setting and
// back into a new screen.
TEST_F(ReportsScreenTest, PeriodChartsAndTheRememberedPeriod) {
    signInAs(QStringLiteral("owner"));
    document(QStringLiteral("receipt"), 5000, local(2025, 2, 11, 10));
    document(QStringLiteral("receipt"), 9000, local(2025, 3, 2, 10));
    document(QStringLiteral("receipt"), 9000, local(2025, 3, 5, 10));
    {
        // Until the first report: progress only, no export.
        ReportsScreen first(scope.get());
        // The first computation needs the event loop, which has not run since `show`, so the state
        // before any report can be checked here.
        first.show();
        EXPECT_FALSE(first.loaded());
        EXPECT_FALSE(first.exportButton()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return first.loaded() && !first.computing(); }));
        EXPECT_TRUE(first.exportButton()->isVisible());
    }
    ReportsScreen* s = open();
    EXPECT_EQ(s->period(), Period::week);  // nothing stored yet
    EXPECT_EQ(s->dayChart()->dayCount(), 7);
    // With seven days there is room for a label under every bar. Longer periods leave some labels
    // empty.
    EXPECT_EQ(s->dayChart()->dayLabels().count(QString()), 0);

    s->pick(Period::month);
    // The previous report stays in place until the next one is ready. Waiting for the new start
    // date, not just for some report, keeps the checks below from reading the old figures.
    ASSERT_TRUE(waitUntil([&] { return s->report() && s->report()->from == local(2025, 3, 1); }));
    EXPECT_EQ(s->dayChart()->dayCount(), 10);
    // Two best days: only the earlier carries the gradient and the amount.
    EXPECT_EQ(s->dayChart()->bestIndex(), 1);
    const auto heights = s->dayChart()->barHeights();
    // 2 and 5 March, at indexes 1 and 4, tie at 9000 and both take the full 144. A day without
    // sales keeps a stub of 2 so that its place can be seen.
    EXPECT_DOUBLE_EQ(heights[1], 144.0);
    EXPECT_DOUBLE_EQ(heights[4], 144.0);
    EXPECT_DOUBLE_EQ(heights[0], 2.0);

    // Goes through the button this time, so its wiring is tested along with the period.
    s->periodButton(Period::lastMonth)->click();
    ASSERT_TRUE(waitUntil([&] { return s->report() && s->report()->from == local(2025, 2, 1); }));
    EXPECT_EQ(s->dayChart()->dayCount(), 28);
    QStringList shown = s->dayChart()->dayLabels();
    shown.removeAll(QString());
    // For 28 days one label in five is kept, counted from the first of the month. The rest come
    // back as empty strings and are removed above.
    EXPECT_EQ(shown, (QStringList{"1/2", "6/2", "11/2", "16/2", "21/2", "26/2"}));
    // Index 10 is 11 February, the day of the 5000 receipt.
    EXPECT_EQ(s->dayChart()->hint(10), QStringLiteral("11/2 · ") + moneyInText(5000));
    // The setting is written in the background. A screen built before it arrives would open on the
    // old period.
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("report_period")) == QStringLiteral("lastMonth"); }));

    // A new screen (the next start) opens on the stored period; a foreign value means a week.
    screen.reset();
    EXPECT_EQ(open()->period(), Period::lastMonth);
    EXPECT_TRUE(screen->periodButton(Period::lastMonth)->isChecked());
    screen.reset();
    // Writes past the screen, straight to the store, then waits for the scope to see it, since the
    // next screen reads the period from there.
    await(db->setSetting(QStringLiteral("report_period"), QStringLiteral("foo")));
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("report_period")) == QStringLiteral("foo"); }));
    EXPECT_EQ(open()->period(), Period::week);

    // This year on 20 March: the last 31 days from 18 February.
    setNow(local(2025, 3, 20, 9));
    // Uses `screen`, not `s`: the screen `s` pointed at was deleted by the resets above.
    screen->pick(Period::year);
    ASSERT_TRUE(waitUntil([&] { return screen->report() && screen->report()->from == local(2025, 1, 1); }));
    // 18 to 28 February is 11 days and 1 to 20 March is 20, so 31 bars. The report itself still
    // starts on 1 January; only the daily series is shortened.
    EXPECT_EQ(screen->dayChart()->dayCount(), 31);
    EXPECT_EQ(screen->report()->salesByDay.front().day, local(2025, 2, 18));
}

// Works one small set of sales through the panels, then narrows the window, then switches to a
// user who may not see costs.
TEST_F(ReportsScreenTest, FiguresPanelsAndExtraSections) {
    const db::User owner = signInAs(QStringLiteral("owner"));
    const db::User gone = signInAs(QStringLiteral("cashier"), false);
    scope->signIn(owner);
    const QString tea = product(QStringLiteral("Tea"), 3000);
    // Two units of Tea sold for 10000 cost 6000, a margin of 4000. The tax of 1597 is the part of
    // a tax-inclusive 10000 at 19 %: 10000 × 19 / 119.
    document(QStringLiteral("receipt"), 10000, local(2025, 3, 10, 9, 15),
             {{tea, QStringLiteral("Tea"), 2000, 10000, 1900}}, 1597, 0, owner.id);
    // The total is the 5000 line plus a stamp of 100. The line has no product, so it adds nothing
    // to the cost of goods, and its seller is the inactive cashier.
    document(QStringLiteral("invoice"), 5100, local(2025, 3, 10, 9, 45),
             {{std::nullopt, QStringLiteral("Service"), 1000, 5000, 900}}, 413, 100, gone.id);
    // Falls on 3 March, the last day of the week before the one shown (4 to 10 March), and serves
    // only as the comparison.
    document(QStringLiteral("receipt"), 2000, local(2025, 3, 3, 9, 30), {{tea, QStringLiteral("Tea"), 1000, 2000, 1900}});
    payment(10000, QStringLiteral("cash"), local(2025, 3, 10, 9, 15));
    payment(5100, QStringLiteral("card"), local(2025, 3, 10, 9, 45));
    ReportsScreen* s = open(1280);

    EXPECT_EQ(s->tileLabels(), (QStringList{"Net sales", "Gross margin", "Net profit", "VAT collected", "Returns"}));
    EXPECT_EQ(s->tilesPerRow(), 5);
    EXPECT_TRUE(s->sideBySide());
    // Net sales are 10000 + 5100 = 15100 and the cost is 6000, so the rate is 9100 / 15100, or
    // 60.3 %.
    EXPECT_EQ(s->tileLines()[1], QStringLiteral("Margin rate: ") +
                                     QString::number((15100.0 - 6000.0) / 15100.0 * 100, 'f', 1) + QStringLiteral(" %"));
    ASSERT_EQ(s->bestSellerLines().size(), 2);
    // Lines come back as rank, name, details and amount parted by bars. The margin is part of the
    // details and must vanish for a user without costs.
    EXPECT_EQ(s->bestSellerLines()[0], QStringLiteral("1|Tea|Quantity: ") + qtyInText(2000) +
                                           QStringLiteral(" · Gross margin: ") + moneyInText(4000) + QLatin1Char('|') +
                                           formatMoney(10000));
    EXPECT_EQ(s->paymentLines(), (QStringList{QStringLiteral("Cash|") + formatMoney(10000),
                                              QStringLiteral("Card|") + formatMoney(5100)}));
    // The week before had 20.00 of sales.
    EXPECT_EQ(s->comparisonLabel()->text(), QStringLiteral("vs previous period: +655.0 %"));
    EXPECT_EQ(s->comparisonLabel()->palette().color(QPalette::WindowText), appColors().ok);
    // Sales only between 9:00 and 10:00: one full opaque bar and 23 of 1 point.
    const auto hours = s->hourChart()->barHeights();
    // The 9:15 and 9:45 sales share one bar, which as the highest takes the full 84. The other 23
    // hours keep a height of 1.
    EXPECT_DOUBLE_EQ(hours[9], 84.0);
    EXPECT_TRUE(s->hourChart()->opaque(9));
    EXPECT_EQ(std::count(hours.begin(), hours.end(), 1.0), 23);
    EXPECT_FALSE(s->hourChart()->opaque(10));
    EXPECT_EQ(s->hourChart()->hint(9).left(5), QStringLiteral("9h · "));
    // An inactive user keeps his name; lines without a product fall under "No category".
    EXPECT_TRUE(waitUntil([&] { return s->rankedLines(0).join(QLatin1Char(',')).contains(QStringLiteral("cashier user")); }));
    EXPECT_TRUE(s->rankedLines(1).join(QLatin1Char(',')).contains(QStringLiteral("No category")));
    // Two rates in rising order, then the stamp duty, which has no rate and leaves its middle
    // column empty.
    ASSERT_EQ(s->vatLines().size(), 3);
    EXPECT_TRUE(s->vatLines()[0].startsWith(QStringLiteral("9.0 %|")));
    EXPECT_TRUE(s->vatLines()[1].startsWith(QStringLiteral("19.0 %|")));
    EXPECT_EQ(s->vatLines()[2], QStringLiteral("Stamp duty||") + formatMoney(100));
    screenshot(s, QStringLiteral("reports-en-1280"));

    // Takes the tiles through each step down of the row, from five to three to two. Layout runs in
    // the event loop, so the events are processed before counting.
    for (auto [width, perRow] : {std::pair{1200 + 32, 5}, std::pair{800 + 32, 3}, std::pair{600 + 32, 2}}) {
        s->resize(width, 720);
        QApplication::processEvents();
        QTest::qWait(20);
        EXPECT_EQ(s->tilesPerRow(), perRow) << width;
    }
    EXPECT_FALSE(s->sideBySide());

    // Without viewCosts: three tiles and no margin.
    const db::User cashier = signInAs(QStringLiteral("cashier"));
    s->pick(Period::today);
    ASSERT_TRUE(waitUntil([&] { return s->report() && s->report()->from == local(2025, 3, 10); }));
    EXPECT_EQ(s->tileLabels(), (QStringList{"Net sales", "VAT collected", "Returns"}));
    EXPECT_EQ(s->tileLines()[2], QString());
    EXPECT_FALSE(s->bestSellerLines()[0].contains(QStringLiteral("Gross margin")));
}

// In Arabic the key figures stood at the cards' left, far from their labels at the right. Each
// figure now stands under its own label, at the start side of the language: the label's and the
// figure's first letters line up, at the right in Arabic and at the left in French and English.
TEST_F(ReportsScreenTest, EachKeyFigureStandsUnderItsOwnLabel) {
    signInAs(QStringLiteral("owner"));
    const QString tea = product(QStringLiteral("Tea"), 3000);
    document(QStringLiteral("receipt"), 1278000, local(2025, 3, 10, 9, 15), {{tea, QStringLiteral("Tea"), 2000, 1278000, 1900}},
             1357);
    for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
        useLook(lang);
        // Opened after the language is set, so its texts and layout direction are built for that
        // language. The reset at the end of the loop drops it before the next switch.
        ReportsScreen* s = open(1280);
        const QList<QWidget*> tiles = s->findChildren<QWidget*>(QStringLiteral("reportTile"));
        // The owner sees costs, so all five tiles are there, margin and profit included.
        ASSERT_EQ(tiles.size(), 5) << langCode(lang).toStdString();
        for (QWidget* tile : tiles) {
            // This device records the pieces of text painted and where they stand, so the test
            // compares what is drawn and not the widgets' frames, which can line up while their
            // texts do not.
            PaintedTextDevice device(tile->size());
            tile->render(&device);
            // The label on the first line, the figure on the second.
            const std::vector<PaintedLine> lines = paintedLines(device.pieces());
            ASSERT_GE(lines.size(), 2u);
            const qreal label = lang == Lang::Ar ? lines[0].right : lines[0].left;
            const qreal figure = lang == Lang::Ar ? lines[1].right : lines[1].left;
            // A few pixels are allowed, since letters of different sizes and shapes do not begin
            // exactly at the edge.
            EXPECT_LE(qAbs(label - figure), 4) << langCode(lang).toStdString() << ": the label's start at " << label
                                               << ", its figure's at " << figure;
        }
        screen.reset();
    }
}

// Percentages on screen take the language's decimal mark: "29,4 %" in French and Arabic (isolated
// in the Arabic sentence), "29.4 %" in English; the workbook keeps its point.
TEST_F(ReportsScreenTest, PercentagesUseTheLanguagesDecimalMark) {
    EXPECT_EQ(changePercentText(L(Lang::Fr), 150500, 100000), QStringLiteral("+50,5 %"));
    EXPECT_EQ(changePercentText(L(Lang::Ar), 49500, 100000), QStringLiteral("-50,5 %"));
    EXPECT_EQ(reportRateText(L(Lang::Fr), 950), QStringLiteral("9,5 %"));
    // A second decimal appears only when the rate has one: 1275 gives 12.75 %, while 950 stays at
    // one decimal.
    EXPECT_EQ(reportRateText(L(Lang::En), 1275), QStringLiteral("12.75 %"));
    EXPECT_EQ(fractionPercentText(L(Lang::Ar), 0.291), QStringLiteral("29,1 %"));
    signInAs(QStringLiteral("owner"));
    const QString tea = product(QStringLiteral("Tea"), 3000);
    // Sold for 8500 at a cost of 6000, the margin is 2500 / 8500 = 0.2941, shown as 29.4 % with
    // the language's mark.
    document(QStringLiteral("receipt"), 8500, local(2025, 3, 10, 9, 15), {{tea, QStringLiteral("Tea"), 2000, 8500, 1900}},
             1357);
    struct Case {
        Lang lang;
        QString margin;
        QString rate;
    };
    for (const Case& c : {Case{Lang::Fr, QStringLiteral("Taux de marge: 29,4 %"), QStringLiteral("19,0 %")},
                          Case{Lang::Ar, QString::fromUtf8("نسبة الربح: ") + isolate(QStringLiteral("29,4 %")),
                               QStringLiteral("19,0 %")},
                          Case{Lang::En, QStringLiteral("Margin rate: 29.4 %"), QStringLiteral("19.0 %")}}) {
        useLook(c.lang);
        ReportsScreen* s = open(1280);
        EXPECT_EQ(s->tileLines()[1], c.margin) << int(c.lang);
        ASSERT_FALSE(s->vatLines().isEmpty());
        EXPECT_TRUE(s->vatLines()[0].startsWith(c.rate + QLatin1Char('|'))) << s->vatLines()[0].toStdString();
        screen.reset();
    }
}

// `reportNetSalesIn` and the full summary reach net sales by separate calls, and this holds them
// to the same answer. Neither needs a screen or a signed-in user.
TEST_F(ReportsScreenTest, NetSalesAloneMatchTheSummary) {
    const QString tea = product(QStringLiteral("Tea"), 3000);
    // Receipts and invoices add, credit notes subtract. The quote, the cancelled receipt and the
    // deleted one are there so that a filter present in one calculation and missing from the other
    // makes the two differ.
    document(QStringLiteral("receipt"), 10000, local(2025, 3, 2, 10), {{tea, QStringLiteral("Tea"), 1000, 10000, 1900}});
    document(QStringLiteral("invoice"), 4100, local(2025, 3, 3, 10), {}, 0, 100);
    document(QStringLiteral("credit_note"), 2500, local(2025, 3, 3, 11));
    document(QStringLiteral("quote"), 9999, local(2025, 3, 3, 12));
    const QString cancelled = document(QStringLiteral("receipt"), 7777, local(2025, 3, 3, 13));
    const QString gone = document(QStringLiteral("receipt"), 5555, local(2025, 3, 3, 14));
    await(db->run([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = ?"), {cancelled});
        s.execute(QStringLiteral("UPDATE documents SET deleted_at = 1 WHERE id = ?"), {gone});
    }));
    // The ranges take in all the days, then a start that leaves out the 2 March receipt, then a
    // February with no documents, where both must give zero.
    for (auto [from, to] : {std::pair{local(2025, 3, 1), local(2025, 3, 4)}, std::pair{local(2025, 3, 3), local(2025, 3, 4)},
                            std::pair{local(2025, 2, 1), local(2025, 3, 1)}}) {
        const ReportSummary sum = await(ReportService(*db).summary(from, to));
        // The bounds are copied under new names because C++17 lambdas cannot capture structured
        // bindings directly.
        EXPECT_EQ(await(db->run([f = from, t = to](db::Session& s) { return reportNetSalesIn(s, f, t); })),
                  sum.revenue - sum.returns);
    }
}

// Fault: a store holding a receipt of 2^63 - 1 beside another one (from a restore of an earlier
// version, a peer, a file) turned its report sums into reals: the report stayed empty, and once the
// sums were made again the store no longer opened. Its figures now count that total at the bound
// of what the program keeps, as whole numbers.
TEST_F(ReportsScreenTest, AReceiptAtThe64BitEdgeShowsAtTheBound) {
    signInAs(QStringLiteral("owner"));
    // Comes before the inserts, which need a store without the guard to hold such totals.
    dropStoredBoundGuard(*db);  // as an earlier program left it
    document(QStringLiteral("receipt"), std::numeric_limits<int64_t>::max(), local(2025, 3, 10, 9));
    document(QStringLiteral("receipt"), 1000, local(2025, 3, 10, 9));
    // The lowest 64-bit value checks the other side: it must be held at minus the bound.
    document(QStringLiteral("credit_note"), std::numeric_limits<int64_t>::min(), local(2025, 3, 10, 10));
    ReportsScreen* s = open();
    ASSERT_TRUE(s->report().has_value());
    // The bound applies to each document before adding, not to the sum, so the ordinary receipt
    // still adds its 1000 on top.
    EXPECT_EQ(s->report()->summary.revenue, kMaxStoredMagnitude + 1000);
    EXPECT_EQ(s->report()->summary.returns, -kMaxStoredMagnitude);
    QStringList values;
    for (QLabel* l : s->findChildren<QLabel*>(QStringLiteral("figureValue"))) values << l->text();
    // Net sales: revenue less returns, both held within the figures' bound.
    EXPECT_TRUE(values.contains(formatMoney(2 * kMaxStoredMagnitude + 1000))) << values.join(u'|').toStdString();
    EXPECT_FALSE(s->dayChart()->empty());
}

// A credit note is no sale: it lowers the net figure to -3000 but gives the charts nothing to
// draw, and the day chart hides. The week before is empty, so the comparison is a dash.
TEST_F(ReportsScreenTest, OnlyCreditNotesShowNoChartAndNegativeSales) {
    signInAs(QStringLiteral("owner"));
    document(QStringLiteral("credit_note"), 3000, local(2025, 3, 9, 11));
    ReportsScreen* s = open();
    EXPECT_TRUE(s->dayChart()->empty());
    EXPECT_FALSE(s->dayChart()->isVisible());
    EXPECT_EQ(s->report()->summary.revenue - s->report()->summary.returns, -3000);
    EXPECT_TRUE(s->hourChart()->empty());
    EXPECT_EQ(s->comparisonLabel()->text(), QStringLiteral("vs previous period: —"));
}

TEST_F(ReportsScreenTest, RecomputesOnlyWhileShownFoldingNoticesAndAtMidnight) {
    signInAs(QStringLiteral("owner"));
    ReportsScreen* s = open();
    // The count below must not include a computation still under way from opening.
    settle();
    const int before = s->computations();
    // Ten sales queued at once: at most two more computations.
    std::vector<QFuture<void>> writes;
    for (int i = 0; i < 10; ++i) {
        // The writes are queued without waiting for each, so many notices arrive close together.
        // `i` is captured by value because the closure may run after the loop has moved on.
        writes.push_back(db->run([i](db::Session& x) {
            db::DocumentsCompanion d = db::DocumentsCompanion::insert(QStringLiteral("receipt"), QStringLiteral("B-%1").arg(i));
            d.total = 1000;
            d.status = QStringLiteral("final");
            d.date = x.now();
            x.documents().insert(d);
        }));
    }
    for (auto& w : writes) await(w);
    ASSERT_TRUE(waitUntil([&] { return s->report()->summary.sales == 10 && !s->computing(); }));
    settle();
    // One computation may start on the first notice, and a second takes in whatever came while it
    // ran. At least one is needed for the report to show ten sales.
    EXPECT_LE(s->computations() - before, 2);
    EXPECT_GE(s->computations() - before, 1);

    // Hidden: no work for the worker.
    s->hide();
    const int hidden = s->computations();
    document(QStringLiteral("receipt"), 500, local(2025, 3, 10, 12));
    // Gives the notice of this sale time to reach the screen, so the unchanged count means it was
    // passed over and not merely late.
    drain(*db);
    EXPECT_EQ(s->computations(), hidden);
    s->show();
    // Showing the screen again makes up for what was missed: the ten sales and the one made while
    // hidden.
    ASSERT_TRUE(waitUntil([&] { return s->report()->summary.sales == 11 && !s->computing(); }));

    // Midnight moves "today" on without any change in the store.
    s->pick(Period::today);
    ASSERT_TRUE(waitUntil([&] { return s->report()->from == local(2025, 3, 10) && !s->computing(); }));
    setNow(local(2025, 3, 11, 0, 0));
    // Fires the midnight timer by hand, after the clock has been moved, since the new range is
    // worked out from the clock.
    s->midnightTimer()->fireNow();
    ASSERT_TRUE(waitUntil([&] { return s->report()->from == local(2025, 3, 11); }));
    // The eleven sales are all dated 10 March, so the new day starts at zero.
    EXPECT_EQ(s->report()->summary.sales, 0);
}

// Exports through the button as a user would, then has two other programs read the file, since
// checking it with the program's own code could miss an invalid workbook.
TEST_F(ReportsScreenTest, ExportWritesSevenSheetsReadByOpenpyxlAndLibreOffice) {
    // In April 2026 last month is March, where the invoice below lies, and the date also shows in
    // the suggested file name.
    setNow(local(2026, 4, 5, 11));
    const db::User owner = signInAs(QStringLiteral("owner"));
    const QString flour = product(QStringLiteral("Flour"), 4000);
    document(QStringLiteral("invoice"), 12600, local(2026, 3, 14, 10),
             {{flour, QStringLiteral("Flour"), 2500, 12500, 1900}}, 1996, 100, owner.id);
    ReportsScreen* s = open();
    s->pick(Period::lastMonth);
    ASSERT_TRUE(waitUntil([&] { return s->report() && s->report()->from == local(2026, 3, 1) && !s->computing(); }));
    ASSERT_TRUE(s->exportButton()->isVisible());

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("report.xlsx"));
    // The fake file service answers the save question with this path, so no dialog opens.
    platform.files->answer = path;
    s->exportButton()->click();
    // The file can exist before it is complete. The button coming back marks the end of the
    // export.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path) && s->exportButton()->isEnabled(); }));
    EXPECT_EQ(platform.files->suggested.value(0), QStringLiteral("vantrel-lastMonth-2026-04-05.xlsx"));

    // Each `print` gives one line of output, read back below by its index, so the two must stay in
    // the same order.
    const QString script = QStringLiteral(
        "import openpyxl,sys\n"
        "wb=openpyxl.load_workbook(sys.argv[1])\n"
        "print('|'.join(wb.sheetnames))\n"
        "print(len(list(wb['Reports'].iter_rows())))\n"
        "print([c.value for c in list(wb['Best sellers'].iter_rows())[1]])\n"
        "print([[c.value for c in r] for r in wb['G50'].iter_rows()])\n"
        "print([c.value for c in list(wb['Sales per user'].iter_rows())[0]])\n"
        "print([type(c.value).__name__ for c in list(wb['Sales per user'].iter_rows())[1]])\n");
    QProcess py;
    py.start(QStringLiteral(VANTREL_OPENPYXL_PYTHON), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(py.waitForFinished(::vantrel::test::kToolMs));
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    // A script that stops early prints fewer lines. Stopping here avoids reading past the list and
    // shows Python's own error.
    ASSERT_GE(lines.size(), 6) << py.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Reports|Sales per day|Best sellers|Sales per user|Sales by category|Best customers|G50"));
    EXPECT_EQ(lines[1], QStringLiteral("8"));  // the owner sees costs
    EXPECT_EQ(lines[2], QStringLiteral("['Flour', 2.5, 125.0]"));
    // The base excludes both tax and stamp: 12600 - 100 - 1996 = 10504, or 105.04. The stamp has a
    // row of its own with an empty base.
    EXPECT_EQ(lines[3], QStringLiteral("[['Rate', 'Excl. VAT', 'VAT'], ['19.0 %', 105.04, 19.96], ['Stamp duty', '', 1.0]]"))
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("['Name', 'items', 'Total']"));
    EXPECT_EQ(lines[5], QStringLiteral("['str', 'int', 'float']"));

    // LibreOffice converts it.
    QProcess office;
    // A profile of its own keeps this run apart from a LibreOffice already open under the user's
    // profile, which could otherwise take over the request or hold the lock.
    office.start(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                                             QStringLiteral("--convert-to"), QStringLiteral("ods"), QStringLiteral("--outdir"), out.path(), path});
    ASSERT_TRUE(office.waitForFinished(::vantrel::test::kOfficeMs));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("report.ods"))));
}

TEST_F(ReportsScreenTest, AFailedWriteShowsAFailureAndLeavesNoFile) {
    signInAs(QStringLiteral("owner"));
    document(QStringLiteral("receipt"), 1000, local(2025, 3, 10, 9));
    ReportsScreen* s = open();
    // The parent folders do not exist, so the file cannot be opened for writing.
    platform.files->answer = dir.filePath(QStringLiteral("missing/folder/report.xlsx"));
    s->exportButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() != nullptr; }));
    EXPECT_FALSE(QFile::exists(*platform.files->answer));
    // The button must come back after a failure too, or the user could not try another place.
    EXPECT_TRUE(waitUntil([&] { return s->exportButton()->isEnabled(); }));
}

// With Cairo, whose lines are nearly twice its size, on a 1920 × 1080 window in Arabic: every day
// and hour under the bars is drawn whole inside its chart, and the period chips show whole.
TEST_F(ReportsScreenTest, DayHourLabelsAndPeriodChipsStayWholeWithTheCairoFont) {
    signInAs(QStringLiteral("owner"));
    // Seven days with sales at different hours, from 12 on 4 March to 18 on 10 March, so both
    // charts have bars and show themselves.
    for (int d = 4; d <= 10; ++d) document(QStringLiteral("receipt"), 1000 * d, local(2025, 3, d, 8 + d));
    useLook(Lang::Ar);
    // Applied after `useLook` and before the screen is built, so the widgets are measured with
    // Cairo from the start.
    applyTheme(buildTheme(Brightness::Light, QStringLiteral("ar"), std::nullopt, QStringLiteral("cairo"), std::nullopt,
                          kDefaultRadius));
    ReportsScreen* s = open(1920);
    s->resize(1920, 1080);
    QApplication::processEvents();
    for (QWidget* chart : {static_cast<QWidget*>(s->dayChart()), static_cast<QWidget*>(s->hourChart())}) {
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(chart->isVisible());
        PaintedTextDevice drawn(chart->size());
        chart->render(&drawn);
        int labels = 0;
        for (const PaintedText& piece : drawn.pieces()) {
            // The day ("14/3") and hour ("9") labels, drawn in the chart's small font.
            static const QRegularExpression label(QStringLiteral("^\\d{1,2}(/\\d{1,2})?$"));
            // Skips other painted texts, such as the best day's amount.
            if (!label.match(piece.text).hasMatch()) continue;
            ++labels;
            QFont small = chart->font();
            small.setPointSizeF(chart == s->dayChart() ? 10 : 9);
            // A piece's position is its baseline, so the letters reach down by the font's descent.
            // The size must match the one the chart draws with, 10 for days and 9 for hours; half
            // a pixel is left for rounding.
            EXPECT_LE(piece.at.y() + QFontMetricsF(small).descent(), chart->height() + 0.5)
                << piece.text.toStdString() << " in a chart " << chart->height() << " px high";
        }
        // If no text matched the pattern, the loop above would check nothing and still pass.
        EXPECT_GT(labels, 3);
    }
    for (Period p : allPeriods) {
        QAbstractButton* chip = s->periodButton(p);
        // A chip smaller than its size hint would cut its text. The last check also rules out a
        // full-sized chip pushed past the screen's edge.
        EXPECT_GE(chip->height(), chip->sizeHint().height()) << chip->text().toStdString();
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
        EXPECT_TRUE(s->rect().contains(QRect(chip->mapTo(s, QPoint(0, 0)), chip->size()))) << chip->text().toStdString();
    }
    screenshot(s, QStringLiteral("reports-ar-cairo-1920"));
}

// Checks no figures: it opens the screen in two languages and two widths and, when a folder is
// set, leaves pictures to look at.
TEST_F(ReportsScreenTest, Screenshots) {
    signInAs(QStringLiteral("owner"));
    const QString tea = product(QStringLiteral("Thé à la menthe"), 3000);
    for (int d = 4; d <= 10; ++d) {
        // The factor runs through 1, 2 and 3 so the bars rise and fall: 4 March gives 8000, 5
        // March 15000, 6 March 6000, and 8 March is the highest at 24000.
        document(QStringLiteral("receipt"), 1000 * d * (d % 3 + 1), local(2025, 3, d, 8 + d),
                 {{tea, QStringLiteral("Thé à la menthe"), 1000 * d, 1000 * d * (d % 3 + 1), 1900}}, 100 * d);
    }
    payment(20000, QStringLiteral("cash"), local(2025, 3, 9, 10));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        for (int width : {1280, 800}) {
            ReportsScreen* s = open(width);
            screenshot(s, QStringLiteral("reports-%1-%2").arg(langCode(lang)).arg(width));
            // The whole report, below the fold too.
            for (QScrollArea* area : s->findChildren<QScrollArea*>()) {
                // Areas whose vertical bar is switched off are passed over. For the rest the inner
                // widget is grabbed, not the area, as it has the full height and not just the
                // visible part.
                if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                    screenshot(area->widget(), QStringLiteral("reports-%1-%2-all").arg(langCode(lang)).arg(width));
                }
            }
            screen.reset();
        }
    }
}

}  // namespace
