// Titles of dialogs and cards stand at the start side of the view, whatever script they begin
// with: "Burger" at the right in Arabic as an Arabic title is, at the left in French.
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

// How far the drawn text of `label` stands from its left and right edges, read from its picture.
std::pair<int, int> inkMargins(QLabel* label) {
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 60) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    const qreal ratio = image.devicePixelRatio();
    return {int(first / ratio), int((image.width() - 1 - last) / ratio)};
}

// Fault: in Arabic the dish note's "Burger" stood at the left, the side a Latin text starts from.
TEST_F(WidgetsTest, TitlesStandAtTheViewsStartSideWhateverTheirScript) {
    useLook(Lang::Ar);
    QDialog dialog;
    QVBoxLayout* column = titledDialogLayout(&dialog, [](const L&) { return QStringLiteral("Burger"); });
    QLabel* wrapped = plainLabel(QStringLiteral("Burger"), TextStyle::Title, &dialog);  // as the dish note's
    wrapped->setWordWrap(true);
    column->addWidget(wrapped);
    QLabel* arabic = plainLabel(QStringLiteral("وصل بيع"), TextStyle::PageTitle, &dialog);
    column->addWidget(arabic);
    QLabel* centred = plainLabel(QStringLiteral("Burger"), TextStyle::Title, &dialog);
    centred->setAlignment(Qt::AlignCenter);  // placed on purpose: left alone
    column->addWidget(centred);
    dialog.resize(420, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLabel* heading = dialog.findChild<QLabel*>(QStringLiteral("dialogTitle"));
    ASSERT_NE(heading, nullptr);
    for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::Ar}) {
        useLook(lang);
        QCoreApplication::processEvents();
        for (QLabel* title : {heading, wrapped, arabic}) {
            const auto [left, right] = inkMargins(title);
            if (lang == Lang::Ar) EXPECT_LT(right, 4) << title->text().toStdString() << " stands " << left << " px from the left";
            else EXPECT_LT(left, 4) << title->text().toStdString() << " stands " << right << " px from the right";
        }
        const auto [left, right] = inkMargins(centred);
        EXPECT_NEAR(left, right, 4);
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
