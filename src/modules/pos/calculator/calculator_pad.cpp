/*
 * Turns key presses into edits of one expression string and shows that string with its running
 * value. A click goes through press(), which changes expression_ and then calls refresh() to
 * rewrite both display lines; the display is never read back. Whether onHide_ is set chooses the
 * form: compact, with a header and folding, or the roomier one that showCalculator() puts in a
 * dialog. The header's open button makes a new pad there, so the dialog starts with an empty
 * expression of its own.
 */
#include "modules/pos/calculator/calculator_pad.h"

#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "l10n/common_texts.h"
#include "l10n/pos_texts.h"
#include "modules/pos/calculator/calc_eval.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vantrel {

namespace {

const QString kClear = QStringLiteral("C");
const QString kBack = QString(QChar(0x232B));   // ⌫
const QString kEquals = QStringLiteral("=");
const QString kMinusKey = QString(QChar(0x2212));  // the key "−" types an ASCII hyphen-minus

}  // namespace

// In the dialog form title_, hide_ and open_ stay null, so code shared by both forms must test
// them, or onHide_, before using them.
CalculatorPad::CalculatorPad(std::function<void()> onHide, QWidget* parent)
    : QWidget(parent), onHide_(std::move(onHide)) {
    const bool compact = static_cast<bool>(onHide_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* displayBox = displayBox_ = new QWidget(this);
    // Figures read left to right and sit at the end in every language.
    displayBox->setLayoutDirection(Qt::LeftToRight);
    auto* displayColumn = new QVBoxLayout(displayBox);
    displayColumn->setContentsMargins(0, 0, 0, 0);
    displayColumn->setSpacing(0);
    display_ = plainLabel(QString(), compact ? TextStyle::Title : TextStyle::PageTitle, displayBox);
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = display_->font();
    bold.setBold(true);
    display_->setFont(bold);
    result_ = plainLabel(QString(), TextStyle::BodySmall, displayBox);
    result_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    displayColumn->addWidget(display_);
    displayColumn->addWidget(result_);

    if (compact) {
        auto* header = new QHBoxLayout();
        auto* icon = new QLabel(this);
        icon->setPixmap(materialIcon(QStringLiteral("calculate")).pixmap(20, 20));
        title_ = plainLabel(QString(), this);
        header->addWidget(icon);
        header->addWidget(title_);
        header->addWidget(displayBox, 1);
        header->addStretch();  // takes the display's room while the pad is folded
        open_ = new QToolButton(this);
        open_->setObjectName(QStringLiteral("calculatorOpen"));
        open_->setIcon(materialIcon(QStringLiteral("open_in_new")));
        open_->setAutoRaise(true);
        open_->setVisible(false);
        connect(open_, &QToolButton::clicked, this, [this] { showCalculator(this); });
        header->addWidget(open_);
        hide_ = new QToolButton(this);
        hide_->setIcon(materialIcon(QStringLiteral("keyboard_arrow_down")));
        hide_->setAutoRaise(true);
        connect(hide_, &QToolButton::clicked, this, [this] {
            if (onHide_) onHide_();
        });
        header->addWidget(hide_);
        column->addLayout(header);
    } else {
        column->addWidget(displayBox);
    }

    auto* grid = new QGridLayout();
    grid->setSpacing(compact ? 4 : 6);
    const QString layout[] = {
        QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QString(QChar(0x00F7)),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QString(QChar(0x00D7)),
        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), kMinusKey,
        kClear,              QStringLiteral("0"), QStringLiteral("."), QStringLiteral("+"),
        kBack,               kEquals,
    };
    auto* keypad = keypad_ = new QWidget(this);
    keypad->setLayoutDirection(Qt::LeftToRight);  // the keys keep their places in every language
    keypad->setLayout(grid);
    // Beside the cart lines the keys keep to their own height, below the form buttons' usual one.
    if (compact) {
        keypad->setStyleSheet(QStringLiteral("QPushButton { min-height: 32px; padding: 0px; }"));
        // The open keys never hold the panel (and the window) taller than it is: the panel folds
        // the pad when there is no room for it, so its keys count for nothing in the least height.
        grid->setSizeConstraint(QLayout::SetNoConstraint);
        // Qt's layouts take a minimum of 0 as unset and would go back to the keys' own least size;
        // 1 overrides it. unfoldedLeast() reads this value back.
        keypad->setMinimumHeight(1);
        keypad->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    int index = 0;
    for (const QString& label : layout) {
        auto* button = makeButton(label, label == kEquals ? ButtonVariant::Filled : ButtonVariant::Outlined, keypad);
        button->setFocusPolicy(Qt::NoFocus);  // the pad reads no keyboard input
        button->setMinimumSize(compact ? QSize(56, 32) : QSize(64, 44));
        // Four keys to a row: "=" is the eighteenth label, index 17, so it lands in row 4, column
        // 1, right after "⌫".
        grid->addWidget(button, index / 4, index % 4);
        // The label is captured by value, since the array it comes from is gone once the
        // constructor returns.
        connect(button, &QPushButton::clicked, this, [this, label] { press(label); });
        keys_ << button;
        ++index;
    }
    column->addWidget(keypad);
    retranslate();
    refresh();
}

// Does nothing in the dialog form, which has no open_ button to show. Folding only hides widgets:
// the expression is kept and stands there again when the pad unfolds.
void CalculatorPad::setFolded(bool folded) {
    if (!onHide_ || folded == folded_) return;
    folded_ = folded;
    keypad_->setVisible(!folded);
    displayBox_->setVisible(!folded);
    open_->setVisible(folded);
}

// A pad folded from the start may not have had its style applied yet; polishing first lets the
// size hint count the style sheet's key height and padding.
int CalculatorPad::unfoldedExtra() const {
    keypad_->ensurePolished();
    return keypad_->sizeHint().height() + keysSpacing();
}

// With the compact form's minimum of 1 and a spacing of 6, this gives 7.
int CalculatorPad::unfoldedLeast() const { return keypad_->minimumHeight() + keysSpacing(); }

// A layout can report a negative spacing when its style has no single value for it; that counts as
// 0 here.
int CalculatorPad::keysSpacing() const { return layout() ? std::max(0, layout()->spacing()) : 0; }

// Compares the text exactly as shown, so the minus key is found by "−" (U+2212) and not by the
// hyphen it types.
QPushButton* CalculatorPad::key(const QString& label) const {
    for (QPushButton* k : keys_)
        if (k->text() == label) return k;
    return nullptr;
}

// Keys are appended without any check; calcEval gives odd sequences their meaning. After "=" the
// result is ordinary text: "7+8" becomes "15", and a following "3" makes it "153".
void CalculatorPad::press(const QString& label) {
    if (label == kClear) {
        expression_.clear();
    } else if (label == kBack) {
        // One character is one key press, as each typing key adds a single character. On an empty
        // expression this changes nothing.
        expression_.chop(1);
    } else if (label == kEquals) {
        // An invalid expression such as "5÷0" comes back as empty text, so "=" then acts like "C".
        expression_ = calcResultText(expression_);
    } else if (label == kMinusKey) {
        expression_ += QLatin1Char('-');
    } else {
        expression_ += label;
    }
    refresh();
}

void CalculatorPad::refresh() {
    // The "0" is only shown, never stored: pressing "7" next gives "7", not "07".
    display_->setText(expression_.isEmpty() ? QStringLiteral("0") : expression_);
    const std::optional<double> value = calcEval(expression_);
    if (value) {
        result_->setText(QStringLiteral("= ") + calcTwoDecimals(*value));
        result_->setVisible(true);
    } else {
        // The dialog keeps an empty second line, so its keys do not move; the compact form has none.
        result_->clear();
        result_->setVisible(!onHide_);
    }
}

void CalculatorPad::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// Called by the constructor and again on each language change. The keys are signs and digits and
// need no translation.
void CalculatorPad::retranslate() {
    const L l = currentL();
    if (title_) title_->setText(l(texts::calculator));
    if (hide_) hide_->setToolTip(l(texts::calculatorHide));
    if (open_) open_->setToolTip(l(texts::calculator));
}

QFuture<void> showCalculator(QWidget* context) {
    auto* dialog = new QDialog(context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("calculatorDialog"));
    const L l = currentL();
    dialog->setWindowTitle(l(texts::calculator));
    auto* column = new QVBoxLayout(dialog);
    // The empty action selects the dialog form.
    auto* pad = new CalculatorPad({}, dialog);
    pad->setFixedWidth(300);
    column->addWidget(pad);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(l(texts::close), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);

    // Shared because two connections need the promise and a QPromise cannot be copied.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise] { promise->finish(); });
    // Covers a dialog deleted along with its context without being closed, which would otherwise
    // leave the future pending. After a normal close this second finish() has no effect.
    QObject::connect(dialog, &QObject::destroyed, [promise] { promise->finish(); });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
