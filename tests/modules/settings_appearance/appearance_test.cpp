// The appearance editor opened from the settings: what "Apply" stores and in which order, what
// stored texts it keeps, what closing leaves, how it lays out; and the colour wheel's picking and
// hex entry. Screenshots of the editor and the wheel in Arabic and French.
#include "modules/settings/settings_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/theme/apply_theme.h"
#include "app/widgets/toast.h"
#include "modules/settings/appearance/appearance_editor.h"
#include "modules/settings/appearance/appearance_look.h"
#include "modules/settings/appearance/appearance_preview.h"
#include "modules/settings/appearance/appearance_section.h"
#include "modules/settings/appearance/colour_row.h"
#include "modules/settings/appearance/wheel_dialog.h"

namespace vantrel::test {
namespace {

// Drives the real appearance editor and its colour wheel through clicks and keys, then checks the
// result against the settings table. Most editor tests take the same path: seed some keys, open
// the settings and the editor, change choices that only the editor and its preview see, then apply
// or close and read the keys back. The editor destroys itself when it closes, so the tests wait
// for the guarded pointer to turn null before they look at the store. The wheel and the colour
// arithmetic are also tested alone, without a store. The order of this array is the order in which
// "Apply" writes, and every expected list of six values below follows it.
const char* const kKeys[] = {"theme", "theme_accent", "theme_secondary", "theme_font", "text_scale", "theme_radius"};

class AppearanceTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        signInAs(QStringLiteral("cashier"));
    }
    // The editor may already be gone, closed by the test itself, which is why the guarded pointer
    // is tested first. One that is still open is closed before the base class takes down what it
    // works on.
    void TearDown() override {
        if (editor) editor->close();
        QApplication::processEvents();
        SettingsTest::TearDown();
    }

    AppearanceSection* section() { return in<AppearanceSection>("look", "appearanceSection"); }

    // Reuses a settings screen that is already open, so a test may open the editor several times
    // on one screen. The checks are EXPECT and not ASSERT because an ASSERT returns without a
    // value and cannot stand in a function that returns one.
    AppearanceEditor* openEditor() {
        if (!screen) open();
        AppearanceSection* s = section();
        EXPECT_NE(s, nullptr);
        s->openButton()->click();
        editor = s->editor();
        EXPECT_NE(editor.data(), nullptr);
        if (editor) { EXPECT_TRUE(QTest::qWaitForWindowExposed(editor)); }
        return editor;
    }

    // Applies and records the keys in the order their writes finished.
    QStringList applyAndRecord() {
        // The connection is made before the click so that the first write is not missed. The wait
        // ends when the editor is destroyed, which happens only after every write has succeeded.
        // Where a write is refused the editor stays, so the test for that clicks "Apply" itself.
        QStringList order;
        QObject::connect(editor, &AppearanceEditor::written, editor, [&order](const QString& k) { order << k; });
        editor->applyButton()->click();
        EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }));
        return order;
    }

    // A key with no row reads as "(absent)", which differs from the empty text that "Apply" stores
    // for a default accent.
    QStringList storedLook() const {
        QStringList values;
        for (const char* k : kKeys) values << stored(QString::fromLatin1(k));
        return values;
    }

    // Turns null when the editor is deleted. Tests wait on this as the sign that it has closed,
    // and must not use the editor afterwards.
    QPointer<AppearanceEditor> editor;
};

TEST_F(AppearanceTest, BackToDefaultThenApplyWritesTheSixKeysInOrder) {
    setSetting(QStringLiteral("theme"), QStringLiteral("dark"));
    // Colours are stored as the decimal form of the 32-bit ARGB value: 4293870660 is 0xFFEF4444.
    setSetting(QStringLiteral("theme_accent"), QStringLiteral("4293870660"));
    setSetting(QStringLiteral("theme_radius"), QStringLiteral("24"));
    openEditor();
    EXPECT_TRUE(editor->choice(QStringLiteral("theme"), QStringLiteral("dark"))->isChecked());
    editor->defaultsButton()->click();
    EXPECT_TRUE(editor->choice(QStringLiteral("theme"), QStringLiteral("light"))->isChecked());
    EXPECT_TRUE(editor->choice(QStringLiteral("radius"), QStringLiteral("14"))->isChecked());
    // Nothing is stored before "Apply".
    EXPECT_EQ(stored(QStringLiteral("theme")), QStringLiteral("dark"));
    const QStringList order = applyAndRecord();
    EXPECT_EQ(order, QStringList({"theme", "theme_accent", "theme_secondary", "theme_font", "text_scale", "theme_radius"}));
    // Both accents go back to empty text, meaning "the theme's own colour", while the other four
    // keys get their default written out.
    EXPECT_EQ(storedLook(), QStringList({"light", "", "", "default", "1.0", "14"}));
    // The application restyles from the stored keys: light again, the light default accent.
    EXPECT_TRUE(waitUntil([] { return currentTheme().brightness == Brightness::Light; }));
}

TEST_F(AppearanceTest, PaletteChoicesAndTextsTheEditorDoesNotOfferAreStoredAsTheyShould) {
    // The text "1" equals 1.0 as a number, but the size choices are matched by their exact text,
    // so it marks none of them and must come back unchanged.
    setSetting(QStringLiteral("text_scale"), QStringLiteral("1"));
    setSetting(QStringLiteral("theme"), QStringLiteral("sepia"));
    setSetting(QStringLiteral("theme_accent"), QStringLiteral("not a number"));
    open();
    // The summary reads an unparsable accent and an unknown mode as the defaults.
    EXPECT_EQ(section()->mainSwatch(), 0xFF5B8BFFu);
    EXPECT_EQ(section()->secondSwatch(), 0xFF22D3C5u);
    EXPECT_EQ(section()->modeText(), QStringLiteral("Light"));
    openEditor();
    // No segment stands for "sepia" or "1".
    for (const char* v : {"light", "dark", "system"})
        EXPECT_FALSE(editor->choice(QStringLiteral("theme"), QString::fromLatin1(v))->isChecked()) << v;
    for (const char* v : {"0.9", "1.0", "1.15", "1.3"})
        EXPECT_FALSE(editor->choice(QStringLiteral("scale"), QString::fromLatin1(v))->isChecked()) << v;
    EXPECT_EQ(editor->preview()->theme().brightness, Brightness::Light);
    // An accent that cannot be parsed counts as no accent, and the first main swatch stands for
    // that default.
    EXPECT_TRUE(editor->mainColours()->swatches()[0]->isMarked());

    editor->mainColours()->swatches()[0]->click();
    editor->secondColours()->swatches()[0]->click();
    EXPECT_TRUE(editor->secondColours()->swatches()[0]->isMarked());
    EXPECT_FALSE(editor->secondColours()->customSwatch()->isMarked());
    applyAndRecord();
    // What was not touched keeps its odd text: "sepia" and "1". The first main swatch replaces
    // "not a number" with empty text, the default. The first secondary swatch is stored as a real
    // colour, 4280472517 or 0xFF22D3C5, although the default secondary looks the same. Font and
    // radius had no row and get their defaults.
    EXPECT_EQ(storedLook(), QStringList({"sepia", "", "4280472517", "default", "1", "14"}));
}

TEST_F(AppearanceTest, ChangesRestyleThePreviewOnlyAndClosingWritesNothing) {
    setSetting(QStringLiteral("theme_font"), QStringLiteral("cairo"));
    const QStringList before = storedLook();
    // Taken before any change, to show that the choices below restyle the preview and leave the
    // application's own theme alone.
    const QColor appPrimary = currentTheme().scheme.primary;
    struct Way {
        const char* name;
        std::function<void(AppearanceEditor*)> close;
    } ways[] = {{"cancel", [](AppearanceEditor* e) { e->cancelButton()->click(); }},
                {"close button", [](AppearanceEditor* e) { e->closeButton()->click(); }},
                {"escape", [](AppearanceEditor* e) { QTest::keyClick(e, Qt::Key_Escape); }}};
    for (const Way& way : ways) {
        openEditor();
        editor->choice(QStringLiteral("theme"), QStringLiteral("dark"))->click();
        editor->choice(QStringLiteral("scale"), QStringLiteral("1.3"))->click();
        editor->mainColours()->swatches()[5]->click();
        EXPECT_EQ(editor->preview()->theme().brightness, Brightness::Dark);
        EXPECT_EQ(editor->preview()->theme().scheme.primary, QColor::fromRgba(0xFFEF4444));
        EXPECT_DOUBLE_EQ(editor->preview()->textScale(), 1.3);
        EXPECT_EQ(currentTheme().scheme.primary, appPrimary) << way.name;
        way.close(editor);
        ASSERT_TRUE(waitUntil([&] { return editor.isNull(); })) << way.name;
        // Gives a write started by the closing time to land. Without the pause the comparison
        // could pass before a wrong write showed.
        QTest::qWait(50);
        EXPECT_EQ(storedLook(), before) << way.name;
    }
}

// The sample is drawn in the chosen font, and every text of it grows with the chosen size: the
// outlined "Cancel" and the search hint as well as "Pay".
TEST_F(AppearanceTest, ThePreviewShowsTheChosenFontAndScalesEveryText) {
    openEditor();
    auto* pay = editor->preview()->findChild<QPushButton*>(QStringLiteral("previewPay"));
    auto* cancel = editor->preview()->findChild<QPushButton*>(QStringLiteral("previewCancel"));
    auto* search = editor->preview()->findChild<QLineEdit*>(QStringLiteral("previewSearch"));
    auto* heading = editor->preview()->findChild<QLabel*>(QStringLiteral("previewHeading"));
    ASSERT_TRUE(pay && cancel && search && heading);
    // Reads the fonts afresh at each call. QFontInfo reports the font really used, not the one
    // asked for, so a missing Cairo replaced by another family would fail the check below. The
    // index in a failure message follows this order: pay, cancel, search, heading.
    const auto sizes = [&] {
        return std::vector<int>{QFontInfo(pay->font()).pixelSize(), QFontInfo(cancel->font()).pixelSize(),
                                QFontInfo(search->font()).pixelSize(), QFontInfo(heading->font()).pixelSize()};
    };
    const std::vector<int> normal = sizes();
    editor->choice(QStringLiteral("font"), QStringLiteral("cairo"))->click();
    for (const QWidget* w : {static_cast<QWidget*>(pay), static_cast<QWidget*>(cancel), static_cast<QWidget*>(search),
                             static_cast<QWidget*>(heading)})
        EXPECT_EQ(QFontInfo(w->font()).family(), QStringLiteral("Cairo")) << w->objectName().toStdString();
    editor->choice(QStringLiteral("scale"), QStringLiteral("1.3"))->click();
    const std::vector<int> large = sizes();
    // The factor is 1.2 and not 1.3 because pixel sizes are whole numbers: 13 px times 1.3 is
    // 16.9, and if cut to 16 that is only 1.23 times as large.
    for (size_t i = 0; i < normal.size(); ++i) EXPECT_GE(large[i], normal[i] * 1.2) << i;
    editor->cancelButton()->click();
}

TEST_F(AppearanceTest, AFailedWriteStopsThereWithANoticeAndTheEditorStaysOpen) {
    openEditor();
    // Refuses the font key alone. A later key found absent was therefore never written, rather
    // than refused as well.
    await(db->execute(QStringLiteral("CREATE TRIGGER refuse_font BEFORE INSERT ON settings WHEN NEW.key = 'theme_font' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    editor->choice(QStringLiteral("theme"), QStringLiteral("dark"))->click();
    editor->choice(QStringLiteral("font"), QStringLiteral("inter"))->click();
    editor->choice(QStringLiteral("radius"), QStringLiteral("4"))->click();
    editor->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(Toast::current()->message(), QStringLiteral("Something went wrong. Nothing was saved."));
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->applyButton()->isEnabled());
    // The keys are written one by one with no rollback: the three before the font stay stored, and
    // the size and the chosen radius of 4 after it are not reached.
    EXPECT_EQ(storedLook(), QStringList({"dark", "", "", "(absent)", "(absent)", "(absent)"}));
}

TEST_F(AppearanceTest, SideBySideFrom900PixelsElseThePreviewOnTop) {
    openEditor();
    // 900 is the first width with two columns and 899 the last without. Ending on 1100 also checks
    // the way back from stacked to side by side.
    for (const auto& [width, wide] : {std::pair{900, true}, std::pair{899, false}, std::pair{1100, true}}) {
        editor->resize(width, 700);
        QApplication::processEvents();
        EXPECT_EQ(editor->isSideBySide(), wide) << width;
        // geometry() is relative to the parent widget, so comparing these two rectangles means
        // something only while both share one parent.
        const QRect preview = editor->preview()->geometry();
        const QRect controls = editor->findChild<QWidget*>(QStringLiteral("lookControls"))->geometry();
        if (wide) {
            EXPECT_EQ(preview.top(), controls.top()) << width;
            // Two pixels of slack, since an odd width cannot be split into equal halves.
            EXPECT_LE(std::abs(preview.width() - controls.width()), 2) << width;
        } else {
            EXPECT_EQ(preview.height(), AppearanceEditor::kStackedPreviewHeight);
            EXPECT_LT(preview.bottom(), controls.top());
        }
    }
}

// White has luminance 1 and gets a black mark, while 0xFFF59E0B, about 0.44, gets a white one. The
// cases fix the change-over only as lying somewhere above the luminance of 0xFF22D3C5.
TEST(AppearanceLook, CheckMarksFollowWcagLuminance) {
    EXPECT_EQ(checkMarkColor(0xFFFFFFFF), QColor(Qt::black));
    EXPECT_EQ(checkMarkColor(0xFF0B1220), QColor(Qt::white));
    EXPECT_EQ(checkMarkColor(0xFF22D3C5), QColor(Qt::white));  // about 0.52
    EXPECT_EQ(checkMarkColor(0xFFF59E0B), QColor(Qt::white));
    // For a grey the three channel weights add up to 1, so the result is the linearised channel
    // itself: 128/255 is 0.502, which becomes about 0.216. Skipping the linearisation would give
    // 0.502.
    EXPECT_NEAR(relativeLuminance(0xFF808080), 0.2158, 1e-3);
}

// ---- colour wheel

TEST(ColourWheel, HexEntryOnEnterOnly) {
    // The entry is read as a signed 64-bit hexadecimal number with every "#" dropped, and its low
    // 24 bits become the colour. So "FFF" is 000FFF and not the CSS shorthand for white,
    // "12345678" loses its leading 12, and "-1" has all bits set and gives white. Text that is no
    // such number, "0x12" included, changes neither field nor colour.
    struct Case {
        const char* typed;
        const char* shown;  // the field after Enter
        // 0x805B8BFF is the colour the dialog starts with, so it marks the refused entries. An
        // accepted entry also makes the colour opaque: alpha goes from 80 to FF.
        QRgb colour;
    } cases[] = {
        {"FFF", "#000FFF", 0xFF000FFF},
        {"#ff8800", "#FF8800", 0xFFFF8800},
        {"12345678", "#345678", 0xFF345678},
        {"-1", "#FFFFFF", 0xFFFFFFFF},
        {"+##22d3c5", "#22D3C5", 0xFF22D3C5},
        {"zz", "zz", 0x805B8BFF},
        {"0x12", "0x12", 0x805B8BFF},
        {"", "", 0x805B8BFF},
        {"-", "-", 0x805B8BFF},
        {"7FFFFFFFFFFFFFFF", "#FFFFFF", 0xFFFFFFFF},
        {"-8000000000000000", "#000000", 0xFF000000},
        {"8000000000000000", "8000000000000000", 0x805B8BFF},   // past 64 signed bits
        {"1FFFFFFFFFFFFFFFFF", "1FFFFFFFFFFFFFFFFF", 0x805B8BFF},
    };
    for (const Case& c : cases) {
        auto* dialog = new WheelDialog(0x805B8BFF, nullptr);
        EXPECT_EQ(dialog->hexField()->text(), QStringLiteral("#5B8BFF"));
        dialog->hexField()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog->colour(), 0x805B8BFFu) << "typing alone changes nothing: " << c.typed;
        QTest::keyClick(dialog->hexField(), Qt::Key_Return);
        EXPECT_EQ(dialog->hexField()->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(dialog->colour(), c.colour) << c.typed;
        EXPECT_FALSE(dialog->isHidden() && dialog->result() == QDialog::Accepted) << "Enter never confirms";
        delete dialog;
    }
}

TEST(ColourWheel, PickingSetsTheHueOverTheWholeSquareAndKeepsAlpha) {
    // The wheel's centre is (110, 110), and the hue is the angle around it, clockwise because y
    // grows downwards: a point straight below is 90. The centre itself has no angle and counts as
    // 0.
    EXPECT_EQ(hueAt(110, 110), 0.0);
    EXPECT_EQ(hueAt(110, 200), 90.0);
    EXPECT_EQ(hueAt(0, 110), 180.0);
    EXPECT_EQ(hueAt(110, 0), 270.0);
    EXPECT_NEAR(hueAt(219, 219), 45.0, 1e-9);  // a corner outside the ring counts too

    WheelDialog dialog(0x80FF0000, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.wheel(), Qt::LeftButton, {}, QPoint(110, 200));
    EXPECT_NEAR(dialog.hsv().hue, 90.0, 1e-9);
    EXPECT_EQ(qAlpha(dialog.colour()), 0x80);
    // Hue 90 lies halfway between yellow at 60 and green at 120, so red is at half of 255, rounded
    // up to 0x80, with green full and blue zero.
    EXPECT_EQ(dialog.colour() & 0xFFFFFF, 0x80FF00u);  // hue 90 at full strength and brightness
    EXPECT_EQ(dialog.hexField()->text(), QStringLiteral("#80FF00"));
    // With no strength the swatch is grey while the handle still moves.
    dialog.strength()->setValue(0);
    // At zero strength every hue gives the same colour, so the hue has to be kept in the HSV
    // value. Worked out again from the colour it would be lost and the handle could not follow the
    // click.
    QTest::mouseClick(dialog.wheel(), Qt::LeftButton, {}, QPoint(0, 110));
    EXPECT_NEAR(dialog.wheel()->hsv().hue, 180.0, 1e-9);
    EXPECT_EQ(dialog.colour(), 0x80FFFFFFu);
    dialog.brightness()->setValue(500);
    // 500 on the brightness slider is half: each channel is 127.5, rounded up to 0x80. The leading
    // 80 is the alpha, still untouched.
    EXPECT_EQ(dialog.colour(), 0x80808080u);
}

// The comparison is exact and includes alpha, so a rounding error of one step in any channel
// fails.
TEST(ColourWheel, HsvRoundTripsEveryPaletteColour) {
    for (const auto* palette : {&mainPalette(), &secondPalette()})
        for (QRgb c : *palette) EXPECT_EQ(Hsv::fromArgb(c).toArgb(), c) << hexOf(c).toStdString();
    EXPECT_EQ(hexOf(0xFF0B1220), QStringLiteral("#0B1220"));
    // hexOf leaves the alpha out and pads to six digits.
    EXPECT_EQ(hexOf(0x00000001), QStringLiteral("#000001"));
}

TEST_F(AppearanceTest, TheWheelGivesAColourOnConfirmOnly) {
    openEditor();
    ColourRow* row = editor->mainColours();
    // Cancel, Escape and closing: no colour, the editor keeps its value.
    const std::function<void(WheelDialog*)> dismissals[] = {
        [](WheelDialog* w) { w->findChild<QPushButton*>(QStringLiteral("wheelCancel"))->click(); },
        [](WheelDialog* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](WheelDialog* w) { w->close(); },
    };
    for (const auto& dismiss : dismissals) {
        row->customSwatch()->click();
        QPointer<WheelDialog> wheel = row->openWheel();
        ASSERT_NE(wheel.data(), nullptr);
        EXPECT_EQ(wheel->hexField()->text(), QStringLiteral("#5B8BFF"));
        // Picks another hue first, so that each dismissal has a change to throw away.
        QTest::mouseClick(wheel->wheel(), Qt::LeftButton, {}, QPoint(110, 200));
        dismiss(wheel);
        ASSERT_TRUE(waitUntil([&] { return wheel.isNull(); }));
        // The accent must stay unset. Holding the default colour as an explicit value would look
        // the same here but be stored as a number instead of empty text.
        EXPECT_FALSE(editor->look().accent.has_value());
        EXPECT_TRUE(row->swatches()[0]->isMarked());
    }
    row->customSwatch()->click();
    WheelDialog* wheel = row->openWheel();
    wheel->hexField()->setText(QStringLiteral("123456"));
    QTest::keyClick(wheel->hexField(), Qt::Key_Enter);
    // openWheel() still returning the dialog shows that Enter only took over the typed colour; the
    // editor receives it from the confirm button.
    ASSERT_NE(row->openWheel(), nullptr) << "Enter in the field does not confirm";
    wheel->findChild<QPushButton*>(QStringLiteral("wheelConfirm"))->click();
    EXPECT_EQ(editor->look().accent, std::optional<QRgb>(0xFF123456));
    // A colour outside the palette: the custom swatch filled and marked, no palette swatch marked.
    EXPECT_TRUE(row->customSwatch()->isMarked());
    EXPECT_EQ(row->customSwatch()->borderWidth(), 3);
    for (ColourSwatch36* s : row->swatches()) EXPECT_FALSE(s->isMarked());
    applyAndRecord();
    // Stored as an unsigned decimal, 4279383126; read as a signed 32-bit number the opaque alpha
    // would make it negative.
    EXPECT_EQ(stored(QStringLiteral("theme_accent")), QString::number(0xFF123456u));
}

// The editor wide and narrow, and the wheel, in Arabic and French: saved with VANTREL_SCREENSHOT_DIR.
TEST_F(AppearanceTest, EditorAndWheelLayOutInArabicAndFrench) {
    // Without the variable no picture is written, but the layout checks still run.
    const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR");
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        // openEditor() would reuse the screen of the previous language, so it is dropped and built
        // again after the language is set.
        screen.reset();
        open(1280, 720);
        openEditor();
        EXPECT_EQ(editor->layoutDirection(), lang == Lang::Ar ? Qt::RightToLeft : Qt::LeftToRight);
        const QString code = langCode(lang);
        // One width on each side of the 900 pixel limit, so the labels are checked both side by
        // side and stacked.
        for (const auto& [w, h, name] : {std::tuple{1100, 700, "wide"}, std::tuple{760, 700, "narrow"}}) {
            editor->resize(w, h);
            QApplication::processEvents();
            // Every choice shows its whole label.
            for (QPushButton* b : editor->findChildren<QPushButton*>())
                if (b->isVisible()) { EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->objectName().toStdString(); }
            if (!dir.isEmpty()) {
                QTest::qWait(200);
                editor->grab().save(QString::fromUtf8(dir) + QStringLiteral("/appearance_%1_%2.png").arg(code, QLatin1String(name)));
            }
        }
        editor->mainColours()->customSwatch()->click();
        WheelDialog* wheel = editor->mainColours()->openWheel();
        ASSERT_NE(wheel, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wheel));
        if (!dir.isEmpty()) {
            QTest::qWait(200);
            wheel->grab().save(QString::fromUtf8(dir) + QStringLiteral("/wheel_%1.png").arg(code));
        }
        wheel->close();
        editor->close();
        QApplication::processEvents();
    }
    // The language is shared by the whole test program, and other tests here compare English texts
    // such as "Light".
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
