/*
 * Edits one colour as HSV through a hue ring, two sliders and a hex field. `hsv_` in the dialog is
 * the single source: each control builds a changed copy and passes it to `set`, which stores it
 * and writes it back to all the controls. The ring does not change its own colour on a press; it
 * emits `huePicked` and is repainted when `set` calls `setHsv`. The result leaves through
 * `picked`, emitted before the dialog closes and deletes itself.
 */
#include "modules/settings/appearance/wheel_dialog.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "l10n/appearance_texts.h"
#include "l10n/common_texts.h"

namespace vantrel {

namespace {

// The 40 × 40 square of the current colour.
class ColourSwatch : public QWidget {
public:
    explicit ColourSwatch(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }
    void setColour(QRgb c) {
        if (c == colour_) return;
        colour_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(currentTheme().scheme.outlineVariant, 1));
        p.setBrush(QColor::fromRgba(colour_));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QRgb colour_ = 0;
};

// Whole steps stand for the range 0 to 1: with 1000 steps, position 250 is 0.25.
QSlider* unitSlider(const char* name, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, WheelDialog::kSliderSteps);
    return s;
}

}  // namespace

WheelArea::WheelArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wheelArea"));
    setFixedSize(kSide, kSide);
    setCursor(Qt::CrossCursor);
    // The ring is drawn the same way round in both reading directions.
    setLayoutDirection(Qt::LeftToRight);
}

void WheelArea::setHsv(const Hsv& hsv) {
    if (hsv == hsv_) return;
    hsv_ = hsv;
    update();
}

// Paints from the outside in: the ring of full hues, the disc in the current colour, then the
// handle over the ring.
void WheelArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = kSide / 2.0;
    const QPointF centre(r, r);
    // Qt's conical gradient runs counter-clockwise on screen while hue angles run clockwise (y
    // points down): hue h sits at position (360 − h) / 360; red closes the ring at both ends.
    QConicalGradient sweep(centre, 0);
    // Thirteen stops, 30° apart: i = 4 is hue 120 at position 1 − 4/12 = 2/3. The `fmod` turns the
    // 360 of the last stop into 0, the same red as the first.
    for (int i = 0; i <= 12; ++i) {
        const QRgb c = Hsv{1, std::fmod(i * 30.0, 360.0), 1, 1}.toArgb();
        sweep.setColorAt(1.0 - i / 12.0, QColor::fromRgba(c));
    }
    // The pen is centred on a radius of 110 − 14 = 96, so the ring covers 82 to 110 and touches
    // the edge of the square. The disc below has a radius of 70, which leaves a gap of 12.
    p.setPen(QPen(QBrush(sweep), 28));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r - 14, r - 14);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(hsv_.toArgb()));
    p.drawEllipse(centre, r - 40, r - 40);

    // Screen y grows downwards, so hue 90 puts the handle straight below the centre, at (110,
    // 206).
    const double a = hsv_.hue * M_PI / 180.0;
    const QPointF handle = centre + QPointF(std::cos(a), std::sin(a)) * (r - 14);
    p.setBrush(Qt::white);
    p.drawEllipse(handle, 12, 12);
    // The handle shows the pure hue, as the ring does under it, and not the mixed colour of the
    // disc. The smaller circle leaves a 3 px white rim.
    p.setBrush(QColor::fromRgba(Hsv{1, hsv_.hue, 1, 1}.toArgb()));
    p.drawEllipse(handle, 9, 9);
}

void WheelArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pick(event->position());
}

// Asks for `buttons()`, the buttons held, since a move event has no button of its own. The widget
// keeps the mouse during a drag, so positions outside the square arrive here too.
void WheelArea::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) pick(event->position());
}

// Only reports the hue; `hsv_` changes when the dialog answers with `setHsv`.
void WheelArea::pick(const QPointF& p) { emit huePicked(hueAt(p.x(), p.y(), kSide)); }

WheelDialog::WheelDialog(QRgb initial, QWidget* context)
    : QDialog(context ? context->window() : nullptr), hsv_(Hsv::fromArgb(initial)) {
    setObjectName(QStringLiteral("wheelDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    const L l = currentL();
    setWindowTitle(l(texts::wheelTitle));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    outer->addWidget(plainLabel(l(texts::wheelTitle), TextStyle::Title, this));

    auto* column = new QWidget(this);
    column->setFixedWidth(320);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    wheel_ = new WheelArea(column);
    col->addWidget(wheel_, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    col->addWidget(plainLabel(l(texts::wheelStrength), TextStyle::FieldLabel, column));
    strength_ = unitSlider("wheelStrength", column);
    col->addWidget(strength_);
    col->addWidget(plainLabel(l(texts::wheelBrightness), TextStyle::FieldLabel, column));
    brightness_ = unitSlider("wheelBrightness", column);
    col->addWidget(brightness_);

    auto* hexRow = new QHBoxLayout;
    hexRow->setSpacing(10);
    auto* swatch = new ColourSwatch(column);
    swatch->setObjectName(QStringLiteral("wheelSwatch"));
    swatch_ = swatch;
    hexRow->addWidget(swatch_);
    auto* hexColumn = new QVBoxLayout;
    hexColumn->setSpacing(2);
    hexColumn->addWidget(plainLabel(l(texts::wheelHex), TextStyle::FieldLabel, column));
    hex_ = new QLineEdit(column);
    hex_->setObjectName(QStringLiteral("wheelHex"));
    // A colour code reads left to right in every language.
    hex_->setLayoutDirection(Qt::LeftToRight);
    hexColumn->addWidget(hex_);
    hexRow->addLayout(hexColumn, 1);
    col->addLayout(hexRow);
    outer->addWidget(column, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, this);
    cancel->setObjectName(QStringLiteral("wheelCancel"));
    auto* confirm = makeButton(l(texts::confirm), ButtonVariant::Filled, this);
    confirm->setObjectName(QStringLiteral("wheelConfirm"));
    // Enter belongs to the hex field: no button of this dialog is pressed by it.
    for (QPushButton* b : {cancel, confirm}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    outer->addLayout(buttons);

    // Each of the three handlers changes one component of a copy, so the others, alpha included,
    // stay. Because HSV is kept and not ARGB, drawing the brightness down to 0 and up again does
    // not lose the hue.
    connect(wheel_, &WheelArea::huePicked, this, [this](double hue) {
        Hsv next = hsv_;
        next.hue = hue;
        set(next);
    });
    connect(strength_, &QSlider::valueChanged, this, [this](int v) {
        Hsv next = hsv_;
        next.saturation = double(v) / kSliderSteps;
        set(next);
    });
    connect(brightness_, &QSlider::valueChanged, this, [this](int v) {
        Hsv next = hsv_;
        next.value = double(v) / kSliderSteps;
        set(next);
    });
    connect(hex_, &QLineEdit::returnPressed, this, &WheelDialog::submitHex);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The colour goes out before `accept`, while the dialog is still open, so a slot connected
    // directly has it before `finished` is emitted.
    connect(confirm, &QPushButton::clicked, this, [this] {
        emit picked(colour());
        accept();
    });

    // Shown as it starts, without echoing back through the sliders.
    Hsv start = hsv_;
    hsv_ = Hsv{-1, -1, -1, -1};
    set(start);
}

// Every change of colour passes through here. The hex field is rewritten each time, so text typed
// there without Enter is lost once another control moves.
void WheelDialog::set(const Hsv& hsv) {
    hsv_ = hsv;
    hex_->setText(hexOf(hsv_.toArgb()));
    {
        // Without the blockers the rounded slider position would come back as the colour: a
        // saturation of 0.3337 sets step 334, whose `valueChanged` would then store 0.334.
        const QSignalBlocker quietS(strength_);
        const QSignalBlocker quietB(brightness_);
        strength_->setValue(int(std::lround(hsv_.saturation * kSliderSteps)));
        brightness_->setValue(int(std::lround(hsv_.value * kSliderSteps)));
    }
    wheel_->setHsv(hsv_);
    // The member is a plain QWidget pointer because the swatch class is local to this file; the
    // constructor puts nothing else in it.
    static_cast<ColourSwatch*>(swatch_)->setColour(hsv_.toArgb());
}

// Takes the same way as a press on the ring: the hue of the point, with the other components kept.
void WheelDialog::pick(const QPointF& p) {
    Hsv next = hsv_;
    next.hue = hueAt(p.x(), p.y(), WheelArea::kSide);
    set(next);
}

// An accepted entry replaces all the components at once, and `set` then rewrites the field in the
// form `hexOf` gives.
void WheelDialog::submitHex() {
    // Text that does not read as a colour stays as typed and changes nothing.
    const std::optional<QRgb> parsed = parseHexEntry(hex_->text());
    if (!parsed) return;
    set(Hsv::fromArgb(*parsed));
}

}  // namespace vantrel
