// A keyboard-wedge scanner's codes back to back, known, unknown and weighing-scale codes mixed,
// driven as key events into the real till: every known code lands in the cart once, in order,
// whether each answer comes before the next key, in the middle of the next code, or after the
// whole burst (the store's worker busy); then F12 and cash store a receipt with those lines.
#include <QPushButton>
#include <QSemaphore>
#include <QToolButton>

#include <map>

#include "app/sales/payment_dialog.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/scan_field.h"
#include "modules/pos/till/till_fixture.h"

namespace vantrel::test {
namespace {

struct Code {
    QString text;
    QString product;  // empty: matches nothing
    int64_t qty = 1000;
};

class ScanBurstTest : public TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        const char* names[] = {"Cola", "Lait", "Pain", "Eau"};
        for (int i = 0; i < 4; ++i) {
            const QString barcode = QStringLiteral("61300000000%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            productWithBarcode(QString::fromLatin1(names[i]), 10000 + 1000 * i, barcode);
        }
        addProductWithSku(QStringLiteral("Viande"), 120000, QStringLiteral("12345"));
        addProductWithSku(QStringLiteral("Fromage"), 90000, QStringLiteral("23456"));
    }

    // 50 codes: every known kind, unknown ones alone, two and three in a row, first and last.
    static std::vector<Code> burst() {
        const Code known[] = {
            {"6130000000001", "Cola"},          {"6130000000002", "Lait"},
            {"2012345012508", "Viande", 1250},  {"6130000000003", "Pain"},
            {"2023456002001", "Fromage", 200},  {"6130000000004", "Eau"},
            {"2012345005003", "Viande", 500},
        };
        const Code unknown[] = {{"9990000000017", {}}, {"777777", {}}, {"4444", {}}, {"2099999012502", {}}, {"13579", {}}};
        std::vector<Code> codes;
        int k = 0, u = 0;
        for (int i = 0; i < 50; ++i) {
            const bool miss = i % 5 == 1 || i % 11 == 0 || i == 49 || i == 23;
            codes.push_back(miss ? unknown[u++ % 5] : known[k++ % 7]);
        }
        return codes;
    }

    // The cart a cashier expects: one line per product in the order first scanned, quantities summed.
    static std::vector<std::pair<QString, int64_t>> expectedLines(const std::vector<Code>& codes) {
        std::vector<std::pair<QString, int64_t>> out;
        for (const Code& c : codes) {
            if (c.product.isEmpty()) continue;
            auto it = std::find_if(out.begin(), out.end(), [&](const auto& l) { return l.first == c.product; });
            if (it == out.end()) out.emplace_back(c.product, c.qty);
            else it->second += c.qty;
        }
        return out;
    }

    std::vector<std::pair<QString, int64_t>> cartLines() {
        std::vector<std::pair<QString, int64_t>> out;
        for (const CartLine& l : lines()) out.emplace_back(l.product.name, l.qty);
        return out;
    }

    // The focus on a control of the till that takes no text, as after a tap on a button (the
    // product area may show no tile while the field holds a code that found nothing).
    void focusButton() {
        till->calculatorButton()->setFocus();
        ASSERT_TRUE(till->calculatorButton()->hasFocus());
    }

    int answered() const { return static_cast<int>(platform.sounds.size()); }
    int soundsOf(AppSound s) const {
        int n = 0;
        for (AppSound p : played()) n += p == s;
        return n;
    }

    // Pays the cart in cash with F12 and Enter; the receipt's lines as the sqlite3 tool reads them.
    QString payAndReadReceipt() {
        QTest::keyClick(window(), Qt::Key_F12);
        EXPECT_TRUE(waitUntil([] { return qobject_cast<PaymentDialog*>(QApplication::activeModalWidget()); }));
        auto* pay = qobject_cast<PaymentDialog*>(QApplication::activeModalWidget());
        if (!pay) return {};
        QTest::keyClick(pay->windowHandle(), Qt::Key_Return);  // the due amount is prefilled
        EXPECT_TRUE(waitUntil([&] { return pay->recorded().has_value(); }));
        if (!pay->recorded()) return {};
        const QString number = pay->recorded()->number;
        pay->newSaleButton()->click();
        EXPECT_TRUE(waitUntil([&] { return lines().empty(); }));
        // The offscreen platform gives the activation back to no window when the dialog closes.
        till->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(till.get()));
        return sqlite(QStringLiteral("SELECT l.label || ':' || l.qty FROM document_lines l JOIN documents d ON d.id = "
                                     "l.document_id WHERE d.number = '%1' ORDER BY l.position")
                          .arg(number));
    }
};

enum class Timing {
    AnswerBeforeNextKey,  // each lookup answered before the next code starts (an idle worker)
    AnswerAnywhere,       // events run after every key: answers land inside the next code
    WorkerBusy,           // the worker is held until the whole burst is typed
};

TEST_F(ScanBurstTest, EveryKnownCodeLandsOnceInOrderAndTheReceiptMatches) {
    const std::vector<Code> codes = burst();
    const auto expected = expectedLines(codes);
    const int knownCount = static_cast<int>(
        std::count_if(codes.begin(), codes.end(), [](const Code& c) { return !c.product.isEmpty(); }));
    openTill();
    for (Timing timing : {Timing::AnswerBeforeNextKey, Timing::AnswerAnywhere, Timing::WorkerBusy}) {
        SCOPED_TRACE(static_cast<int>(timing));
        platform.sounds.clear();
        QSemaphore gate;
        QFuture<int> held;
        if (timing == Timing::WorkerBusy)
            held = db->run([&gate](db::Session&) {
                gate.acquire();
                return 0;
            });
        for (size_t i = 0; i < codes.size(); ++i) {
            // Now and then the focus is on a button when the scanner starts (the key filter's path).
            if (i % 3 == 2) focusButton();
            for (QChar ch : codes[i].text) {
                type(QString(ch));
                if (timing == Timing::AnswerAnywhere) QApplication::processEvents();
            }
            enter();
            if (timing == Timing::AnswerBeforeNextKey) {
                ASSERT_TRUE(waitUntil([&] { return answered() == static_cast<int>(i) + 1; }));
            }
        }
        if (timing == Timing::WorkerBusy) {
            EXPECT_EQ(answered(), 0);
            gate.release();
        }
        ASSERT_TRUE(waitUntil([&] { return answered() == static_cast<int>(codes.size()); })) << answered();
        QTest::qWait(20);  // nothing more arrives
        EXPECT_EQ(cartLines(), expected);
        EXPECT_EQ(soundsOf(AppSound::scan), knownCount);
        EXPECT_EQ(soundsOf(AppSound::error), static_cast<int>(codes.size()) - knownCount);

        QStringList receipt;
        for (const auto& [name, qty] : expected) receipt << QStringLiteral("%1:%2").arg(name).arg(qty);
        EXPECT_EQ(payAndReadReceipt(), receipt.join(QLatin1Char('\n')));
        till->searchField()->clear();
    }
}

// The smallest form of the fault: one unknown code, a pause, then a known code by hand or by a
// scanner, with the focus in the field or on a tile. The unknown code stays visible, selected.
TEST_F(ScanBurstTest, AnUnknownCodeStaysShownAndGivesWayToTheNextKey) {
    openTill();
    auto* field = static_cast<ScanField*>(till->searchField());
    for (const bool onTile : {false, true}) {
        SCOPED_TRACE(onTile);
        PosCart::of(scope.get()).cartNotifier().clear();
        if (onTile) focusButton();
        type("777777");
        enter();
        ASSERT_TRUE(waitUntil([&] { return field->text() == "777777"; }));
        EXPECT_EQ(field->selectedText(), "777777");
        QTest::qWait(200);
        if (onTile) {
            focusButton();
            EXPECT_EQ(field->selectedText(), "777777");  // still shown as the thing to replace
        }
        type("6130000000002");
        EXPECT_EQ(field->text(), "6130000000002");
        enter();
        ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));
        EXPECT_EQ(lines()[0].product.name, "Lait");
    }
    // Moving into the code to mend it makes it ordinary text again.
    type("77777");
    enter();
    ASSERT_TRUE(waitUntil([&] { return field->holdsUnfound(); }));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    type("9");
    EXPECT_EQ(field->text(), "77779");
}

}  // namespace
}  // namespace vantrel::test
