// The groups "Checkout & printing" and "Users & security": the till's options, the discount
// limit, the logo, the texts, the invoice colour and the printers.
#include "settings_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "modules/settings/checkout_sections.h"
#include "modules/settings/plain_buttons.h"
#include "modules/settings/printing_section.h"
#include "modules/settings/setting_controls.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

TEST_F(SettingsTest, NothingStoredShowsEveryDefault) {
    signInAs(QStringLiteral("owner"));
    open();
    EXPECT_EQ(in<QLineEdit>("checkout", "cashier_max_discount")->text(), QStringLiteral("10"));
    const std::pair<const char*, bool> switches[] = {
        {"auto_print_receipt", false}, {"touch_mode", false}, {"pos_calculator", true}, {"logo_on_receipt", true}};
    for (const auto& [key, on] : switches)
        EXPECT_EQ(group("checkout")->findChild<QCheckBox*>(QString::fromLatin1(key))->isChecked(), on) << key;
    const std::pair<const char*, const char*> lists[] = {
        {"pos_tile_style", "cards"}, {"cash_rounding", "0"}, {"scale_mode", "weight"}};
    for (const auto& [key, value] : lists)
        EXPECT_EQ(group("checkout")->findChild<QComboBox*>(QString::fromLatin1(key))->currentData().toString(),
                  QString::fromLatin1(value))
            << key;
    auto* lock = in<QComboBox>("users", "auto_lock_minutes");
    EXPECT_EQ(lock->currentText(), QStringLiteral("Never"));
    EXPECT_EQ(lock->itemText(1), QStringLiteral("1 min"));
    // A switch writes its key at once.
    group("checkout")->findChild<QCheckBox*>(QStringLiteral("pos_calculator"))->click();
    EXPECT_TRUE(settled(QStringLiteral("pos_calculator"), QStringLiteral("0")));
    EXPECT_EQ(stored(QStringLiteral("pos_calculator")), QStringLiteral("0"));
}

// A write the store refuses: the failure notice, and the switch shows what is stored again.
TEST_F(SettingsTest, ARefusedWriteIsReportedAndTheSwitchShowsTheStoredValue) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* touch = in<QCheckBox>("checkout", "touch_mode");
    await(db->execute(QStringLiteral("CREATE TRIGGER refuse_touch BEFORE INSERT ON settings WHEN NEW.key = 'touch_mode' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    touch->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(toastText(), QStringLiteral("Something went wrong. Nothing was saved."));
    EXPECT_FALSE(touch->isChecked());
    EXPECT_EQ(stored(QStringLiteral("touch_mode")), QStringLiteral("(absent)"));
}

// A whole percentage from 0 to 100, as every rate is read; anything else writes nothing.
TEST(DiscountLimit, WholePercentsFromZeroToAHundredElseNothing) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0}, {"25", 25}, {" 7 ", 7}, {"25 %", 25}, {"100", 100}, {"150", std::nullopt}, {"-5", std::nullopt},
        {"", std::nullopt}, {"1.5", std::nullopt}, {"abc", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"1e2", std::nullopt}, {"5%%", std::nullopt}};
    for (const auto& [typed, limit] : cases) EXPECT_EQ(discountLimitFromText(QString::fromUtf8(typed)), limit) << typed;
}

// Fault: "150" was written as 100 and "-5" as 0 while the field kept showing what was typed, so a
// cashier's limit was not what the owner read. A limit below 0 or above 100 % is said under the row
// in the words of every rate field and not written; clearing writes nothing.
TEST_F(SettingsTest, ADiscountLimitOutOfRangeIsSaidUnderTheRowAndClearingWritesNothing) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* field = in<QLineEdit>("checkout", "cashier_max_discount");
    field->selectAll();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("30"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settled(QStringLiteral("cashier_max_discount"), QStringLiteral("30")));
    const auto error = [&] { return group("checkout")->findChild<QLabel*>(QStringLiteral("cashier_max_discountError")); };
    const std::pair<const char*, const char*> refused[] = {
        {"150", "The rate cannot be above \u2066100\u00A0%\u2069."},
        {"-5", "The rate cannot be negative."},
    };
    for (const auto& [typed, words] : refused) {
        field->setText(QString::fromLatin1(typed));  // pasted: one change
        drain(*db);
        EXPECT_EQ(stored(QStringLiteral("cashier_max_discount")), QStringLiteral("30")) << typed;
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));  // the field keeps what was typed
        ASSERT_TRUE(error());
        EXPECT_TRUE(error()->isVisible()) << typed;
        EXPECT_EQ(error()->text(), QString::fromUtf8(words)) << typed;
    }
    field->clear();
    drain(*db);
    EXPECT_EQ(stored(QStringLiteral("cashier_max_discount")), QStringLiteral("30"));
    EXPECT_FALSE(error()->isVisible());
}

// Fault: a limit that was no whole number ("1.5", "abc") wrote nothing and said nothing, so the
// field showed a limit the store did not hold. It is now said under the row, in the view's
// language, while the text stays; blank says nothing (clearing is how a new limit is typed), and
// a whole number takes the words away and is written.
TEST_F(SettingsTest, ADiscountLimitThatIsNoWholeNumberIsSaidUnderTheRow) {
    signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("cashier_max_discount"), QStringLiteral("20"));
    open();
    auto* field = in<QLineEdit>("checkout", "cashier_max_discount");
    ASSERT_TRUE(field);
    // Found once the field holds a text: what the row says then is the point.
    const auto errorLabel = [&] {
        return group("checkout")->findChild<QLabel*>(QStringLiteral("cashier_max_discountError"));
    };
    const struct {
        Lang lang;
        const char* words;
    } languages[] = {
        {Lang::En, "Enter a whole number"},
        {Lang::Fr, "Entrez un nombre entier"},
        {Lang::Ar, "أدخل عددًا صحيحًا بلا كسور"},
    };
    for (const auto& [lang, words] : languages) {
        useLook(lang);
        for (const char* typed : {"1.5", "abc", "12a"}) {
            field->clear();
            field->setText(QString::fromLatin1(typed));  // pasted: one change, no readable step before it
            QLabel* error = errorLabel();
            ASSERT_TRUE(error) << typed;
            EXPECT_TRUE(error->isVisible()) << typed;
            EXPECT_EQ(error->text(), QString::fromUtf8(words)) << typed;
            drain(*db);
            EXPECT_EQ(stored(QStringLiteral("cashier_max_discount")), QStringLiteral("20")) << typed;
        }
    }
    useLook(Lang::En);
    QApplication::processEvents();
    EXPECT_EQ(errorLabel()->text(), QStringLiteral("Enter a whole number"));  // worded again with the language
    field->clear();
    EXPECT_FALSE(errorLabel()->isVisible());  // blank is how a new limit is typed
    QTest::keyClicks(field, QStringLiteral("25"));
    EXPECT_FALSE(errorLabel()->isVisible());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settled(QStringLiteral("cashier_max_discount"), QStringLiteral("25")));
}

TEST_F(SettingsTest, RoundingSaysDaWhateverTheCurrency) {
    signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("currency"), QStringLiteral("€"));
    open();
    auto* rounding = in<QComboBox>("checkout", "cash_rounding");
    EXPECT_EQ(rounding->itemText(1), QStringLiteral("5 DA"));
    EXPECT_EQ(rounding->itemText(2), QStringLiteral("10 DA"));
}

QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose header claims `width` × `height` pixels over the pixels of a 2 × 2 picture: a crafted
// file that would take gigabytes if decoded as it says.
QByteArray craftedPng(quint32 width, quint32 height) {
    QByteArray png = pngOf(2, 2);
    const auto put32 = [&png](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put32(16, width);  // IHDR data starts after the signature (8), length (4) and type (4)
    put32(20, height);
    quint32 crc = 0xFFFFFFFF;  // the chunk's CRC-32 over its type and data, so the header reads as valid
    for (int i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    put32(12 + 4 + 13, ~crc);
    return png;
}

// The size of the PNG stored in `company_logo`, as python3 decodes it (header and every pixel row).
QString pythonLogoSize(const QString& dbPath) {
    const char* script = R"(
import base64, sqlite3, struct, sys, zlib
value = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True, timeout=60).execute(
    "SELECT value FROM settings WHERE key = 'company_logo'").fetchone()[0]
png = base64.b64decode(value, validate=True)
assert png[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, width, height = 8, b'', 0, 0
while pos < len(png):
    length, kind = struct.unpack('>I4s', png[pos:pos + 8])
    data = png[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', data[:10])
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    if kind == b'IDAT':
        idat += data
    pos += 12 + length
raw = zlib.decompress(idat)
assert len(raw) == height * (1 + width * channels * depth // 8)
print('%dx%d' % (width, height))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), dbPath});
    python.waitForFinished(::vantrel::test::kToolMs);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed() + QString::fromUtf8(python.readAllStandardError());
}

TEST_F(SettingsTest, ALogoIsShrunkStoredAndRemovedAndABadFileKeepsIt) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* printing = in<PrintingSection>("checkout", "printingSection");
    ASSERT_TRUE(printing);
    EXPECT_TRUE(printing->chooseLogoButton()->isVisibleTo(printing));
    EXPECT_FALSE(printing->removeLogoButton()->isVisibleTo(printing));
    EXPECT_FALSE(printing->logoSwitch()->isVisibleTo(printing));

    QFile big(dir.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(pngOf(2000, 1000));
    big.close();
    platform.files->openAnswer = big.fileName();
    printing->chooseLogoButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !scope->setting(QStringLiteral("company_logo")).isEmpty(); }));
    EXPECT_EQ(pythonLogoSize(db->filePath()), QStringLiteral("600x300"));
    EXPECT_EQ(platform.files->opened.back().extensions.first(), QStringLiteral("png"));
    ASSERT_TRUE(waitUntil([&] { return printing->removeLogoButton()->isVisibleTo(printing); }));
    EXPECT_TRUE(printing->logoSwitch()->isVisibleTo(printing));
    EXPECT_TRUE(printing->logoSwitch()->isChecked());
    ASSERT_TRUE(waitUntil([&] {
        const QImage shown = printing->thermalPreview()->pixmap().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(Qt::black);
    }));
    const QString logo = scope->setting(QStringLiteral("company_logo"));

    // Not a picture: an error notice, the logo kept.
    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    junk.close();
    platform.files->openAnswer = junk.fileName();
    printing->chooseLogoButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(toastText(), QStringLiteral("This file cannot be read as a picture. The logo was kept."));
    EXPECT_EQ(scope->setting(QStringLiteral("company_logo")), logo);

    // A header claiming 60 000 × 60 000 pixels: refused the same way, the screen never held up.
    Toast::current()->dismiss();
    QFile crafted(dir.filePath(QStringLiteral("crafted.png")));
    ASSERT_TRUE(crafted.open(QIODevice::WriteOnly));
    crafted.write(craftedPng(60000, 60000));
    crafted.close();
    platform.files->openAnswer = crafted.fileName();
    printing->chooseLogoButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(scope->setting(QStringLiteral("company_logo")), logo);
    EXPECT_TRUE(printing->chooseLogoButton()->isEnabled());

    printing->removeLogoButton()->click();
    ASSERT_TRUE(settled(QStringLiteral("company_logo"), QString()));
    EXPECT_EQ(stored(QStringLiteral("company_logo")), QString());
    EXPECT_FALSE(printing->removeLogoButton()->isVisibleTo(printing));
}

TEST_F(SettingsTest, TextsWrittenTrimmedWhenTheTypingEndsAndTheThirdSwatch) {
    signInAs(QStringLiteral("owner"));
    open();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    auto* printing = in<PrintingSection>("checkout", "printingSection");
    printing->footerField()->setFocus();
    QTest::keyClicks(printing->footerField(), QStringLiteral("   "));
    QTest::keyClick(printing->footerField(), Qt::Key_Tab);
    ASSERT_TRUE(settled(QStringLiteral("receipt_footer"), QString()));
    printing->footerField()->setFocus();
    QTest::keyClicks(printing->footerField(), QStringLiteral("Merci "));
    QTest::keyClick(printing->footerField(), Qt::Key_Tab);
    ASSERT_TRUE(settled(QStringLiteral("receipt_footer"), QStringLiteral("Merci")));
    EXPECT_EQ(printing->footerField()->toPlainText(), QStringLiteral("   Merci "));
    printing->notesField()->setFocus();
    printing->notesField()->insertPlainText(QStringLiteral(" RIB 0001 \n"));  // pasted
    QTest::keyClick(printing->notesField(), Qt::Key_Tab);
    ASSERT_TRUE(settled(QStringLiteral("invoice_notes"), QStringLiteral("RIB 0001")));

    // No colour stored: the first swatch is checked; a colour of none of them checks none.
    const auto checked = [&] {
        QStringList names;
        for (ColourSwatch* s : printing->swatches())
            if (s->isChosen()) names << s->objectName();
        return names;
    };
    EXPECT_EQ(checked(), QStringList({"invoiceColour1"}));
    setSetting(QStringLiteral("invoice_color"), QStringLiteral("123"));
    EXPECT_EQ(checked(), QStringList());
    printing->swatches()[2]->click();
    ASSERT_TRUE(settled(QStringLiteral("invoice_color"), QStringLiteral("4279148398")));
    EXPECT_EQ(stored(QStringLiteral("invoice_color")), QStringLiteral("4279148398"));
    EXPECT_EQ(checked(), QStringList({"invoiceColour3"}));
}

TEST_F(SettingsTest, PrinterChoicesOnlyWithPrintersAndAGonePrinterStaysStored) {
    signInAs(QStringLiteral("owner"));
    // No printer installed: no choice at all.
    open();
    auto* printing = in<PrintingSection>("checkout", "printingSection");
    drain(*db);
    EXPECT_EQ(printing->receiptPrinterChoice(), nullptr);
    EXPECT_EQ(printing->printerChoices(), nullptr);

    screen.reset();
    platform.printer->installed = {{QStringLiteral("TM-T20"), QStringLiteral("EPSON TM-T20"), true, true},
                                   {QStringLiteral("HP-A4"), QString(), false, true}};
    setSetting(QStringLiteral("receipt_printer"), QStringLiteral("Old printer"));
    open();
    printing = in<PrintingSection>("checkout", "printingSection");
    ASSERT_TRUE(waitUntil([&] { return printing->receiptPrinterChoice() != nullptr; }));
    QComboBox* receipt = printing->receiptPrinterChoice();
    EXPECT_EQ(receipt->currentText(), QStringLiteral("Ask each time"));
    EXPECT_EQ(receipt->itemText(1), QStringLiteral("EPSON TM-T20"));
    EXPECT_EQ(receipt->itemText(2), QStringLiteral("HP-A4"));  // no name: the identifier
    EXPECT_EQ(stored(QStringLiteral("receipt_printer")), QStringLiteral("Old printer"));
    emit receipt->activated(1);
    ASSERT_TRUE(settled(QStringLiteral("receipt_printer"), QStringLiteral("TM-T20")));
    EXPECT_EQ(receipt->currentIndex(), 1);
    emit printing->a4PrinterChoice()->activated(0);
    ASSERT_TRUE(settled(QStringLiteral("a4_printer"), QString()));

    // A listing that fails leaves the choices out.
    screen.reset();
    platform.printer->failListing = true;
    open();
    printing = in<PrintingSection>("checkout", "printingSection");
    drain(*db);
    EXPECT_EQ(printing->printerChoices(), nullptr);
}

}  // namespace
}  // namespace vantrel::test
