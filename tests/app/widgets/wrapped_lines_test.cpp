// A word-wrapped paragraph keeps every line inside the label's room, each standing at the start
// side of its language. Fault: in Arabic every line that broke at a space stood a space's width
// too far to the left, so a line that filled its room lost its last letter past the left edge
// ("Milk × 1" read "Milk × I"), and the lines stood ragged at their start.
#include <QLabel>

#include "app/widgets/labels.h"
#include "app/widgets/reading_side.h"
#include "support/painted_text.h"
#include "widgets_fixture.h"

namespace vantrel::test {
namespace {

constexpr int kSide = 12;  // room left empty on each side of the paragraph

struct Paragraph {
    const char* what;
    Lang lang;
    QString text;
};

TEST_F(WidgetsTest, WrappedLinesStayInsideTheirRoomAtTheirStartSideAtEveryWidth) {
    const std::vector<Paragraph> paragraphs = {
        {"Arabic with Latin runs", Lang::Ar,
         QStringLiteral("المرتجع AV-2026-0005 (05/03/2026، Tom) أعاد \u20661 × Milk\u2069 وردّ 120 DA. لا يذكر أي بيع وقد "
                        "يكون صدر للبيع TK-2026-0008: إن كان كذلك فقد عادت هذه السلع من قبل، وإرجاعها مرة أخرى يردّ "
                        "ثمنها مرتين.")},
        {"Latin first, in the view's direction", Lang::Ar,
         QStringLiteral("TK-2026-0008 · 120 DA: إن كان كذلك فقد عادت هذه السلع من قبل، وإرجاعها مرة أخرى يردّ ثمنها "
                        "مرتين، ولا يذكر أي بيع.")},
        {"French", Lang::Fr,
         QStringLiteral("L'avoir AV-2026-0005 (05/03/2026, Tom) a repris 1 × Milk et rendu 120 DA. Il ne nomme aucune "
                        "vente : s'il a été fait pour TK-2026-0008, ces articles sont déjà revenus.")},
    };
    for (const Paragraph& p : paragraphs) {
        useLook(p.lang);
        QLabel* label = plainLabel(QString(), TextStyle::BodyLarge);
        const std::unique_ptr<QLabel> owned(label);
        label->setText(inViewDirection(p.text));
        label->setWordWrap(true);
        label->ensurePolished();
        const QMargins m = label->contentsMargins();
        label->setContentsMargins(kSide, m.top(), kSide, m.bottom());
        const bool rightToLeft = p.lang == Lang::Ar;
        // Every width from a narrow dialog's to a wide one's: at some, a line fills its room.
        for (int width = 300; width <= 560; width += 5) {
            label->resize(width, label->heightForWidth(width));
            PaintedTextDevice device(label->size());
            label->render(&device);
            const std::vector<PaintedLine> lines = paintedLines(device.pieces());
            ASSERT_GE(lines.size(), 2u) << p.what << " at " << width << " px";
            const qreal start = rightToLeft ? width - kSide : kSide;
            for (size_t i = 0; i < lines.size(); ++i) {
                const PaintedLine& line = lines[i];
                const std::string where = std::string(p.what) + " at " + std::to_string(width) + " px, line " +
                                          std::to_string(i) + ": " + std::to_string(line.left) + " to " +
                                          std::to_string(line.right);
                EXPECT_GE(line.left, kSide - 0.5) << where << ", past its room's left edge " << kSide;
                EXPECT_LE(line.right, width - kSide + 0.5) << where << ", past its room's right edge " << width - kSide;
                EXPECT_NEAR(rightToLeft ? line.right : line.left, start, 0.5) << where << ", not at its start edge";
            }
        }
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
