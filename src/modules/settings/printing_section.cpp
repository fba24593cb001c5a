/*
 * Edits what documents are printed with: the logo, two texts, the invoice colour and the printers,
 * all kept as text settings. Clicks write a setting, and showSettings, called by the settings
 * follower, brings logo, swatches and printer boxes in line with the store. Reading a picked file
 * and decoding a stored logo run off the GUI thread and come back through continueOn. The printer
 * boxes are built only once the listing has answered, so the methods that refresh them must cope
 * with their absence.
 */
#include "modules/settings/printing_section.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/screen_parts.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/db/app_database.h"
#include "core/print/logo.h"
#include "l10n/settings_texts.h"
#include "modules/settings/plain_buttons.h"
#include "modules/settings/setting_controls.h"

namespace vantrel {

namespace {

// Must stay one of invoiceColours(), or an absent setting would leave no swatch marked.
constexpr quint32 kDefaultInvoiceColour = 0xFF3A63E8;
// A picked file larger than this is not read at all: no logo needs it, and reading it would only
// hold memory.
constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;
constexpr int kPreviewWidth = 120;
constexpr int kPreviewHeight = 64;
constexpr int kSwatch = 32;

// Carries three outcomes out of the worker: cancelled ends silently, no png brings the
// "unreadable" message, and a png is stored.
struct PickedLogo {
    bool cancelled = false;
    std::optional<QByteArray> png;  // none: not a picture we can read
};

// The file's bytes as the PNG to store, on a pool thread.
std::optional<QByteArray> readLogoFile(const QString& path) {
    // The size is checked before anything is read; a file of exactly 64 MiB still passes. A file
    // that cannot be opened, one too large and one prepareLogo refuses all end as none, so the
    // user sees the same message for each.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) return std::nullopt;
    return prepareLogo(file.readAll());
}

// Images rather than pixmaps, because they are made on a worker thread and QPixmap belongs to the
// GUI thread.
struct LogoPreviews {
    QImage colour;
    QImage thermal;
};

// The stored logo and its black-and-white print, scaled for the previews; empty images when the
// text is not a readable picture.
LogoPreviews previewsOf(const QString& stored) {
    // The one-entry map makes logoFromSettings decode the text handed in, not whatever the store
    // holds by the time the worker runs.
    const std::optional<QByteArray> bytes = logoFromSettings(SettingsMap{{QStringLiteral("company_logo"), stored}});
    if (!bytes) return {};
    const QImage picture = decodePicture(*bytes);
    if (picture.isNull()) return {};
    // Twice the preview's size, so that a screen with a pixel ratio of 2 still has enough detail:
    // a picture of 1000 × 500 becomes 240 × 120. The thermal version is made from this reduced
    // picture, not from the full one.
    const QImage small = picture.scaled(kPreviewWidth * 2, kPreviewHeight * 2, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation);
    return {small, thermalImage(small)};
}

// A null image gives an empty white frame, which showLogo uses as the placeholder while decoding.
QPixmap onWhite(const QImage& image, qreal dpr) {
    // The pixmap is sized in device pixels and drawn in logical ones: at a ratio of 2 it holds 240
    // × 128 pixels, while the painter still works in 120 × 64.
    QPixmap out(QSize(kPreviewWidth, kPreviewHeight) * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::white);
    if (!image.isNull()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A margin of at least 4 stays on each side: 240 × 120 is fitted into 112 × 56 and lands
        // at (4, 4).
        const QSize fitted = image.size().scaled(kPreviewWidth - 8, kPreviewHeight - 8, Qt::KeepAspectRatio);
        const QRect at(QPoint((kPreviewWidth - fitted.width()) / 2, (kPreviewHeight - fitted.height()) / 2), fitted);
        p.drawImage(at, image);
    }
    // The first painter has ended with its block; a pixmap takes only one active painter at a
    // time. The half-pixel offset below puts the thin line on whole pixels at a ratio of 1.
    QPainter frame(&out);
    frame.setPen(QColor(0, 0, 0, 40));
    frame.drawRect(QRectF(0.5, 0.5, kPreviewWidth - 1, kPreviewHeight - 1));
    return out;
}

QPlainTextEdit* textField(const QString& name, int lines, const Text& hint, QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(currentL()(hint));
    // Tab moves on to the next control instead of typing a tab into the printed text.
    field->setTabChangesFocus(true);
    const int lineHeight = field->fontMetrics().lineSpacing();
    // Room for the given number of lines, the document's margin above and below, and 8 to spare:
    // two lines of 16 with a margin of 4 make 32 + 8 + 8 = 48.
    field->setFixedHeight(lineHeight * lines + 2 * int(field->document()->documentMargin()) + 8);
    return field;
}

QString printerLabel(const PrinterInfo& p) { return p.name.trimmed().isEmpty() ? p.id : p.name; }

}  // namespace

// Swatches are matched to this list by position and to the stored setting by exact value. Altering
// a colour here leaves a setting that holds the old one without a marked swatch.
const std::vector<quint32>& invoiceColours() {
    static const std::vector<quint32> all{0xFF3A63E8, 0xFF0B1220, 0xFF0E9F6E, 0xFFC2410C,
                                          0xFFB91C1C, 0xFF7C3AED, 0xFF0891B2};
    return all;
}

PrintingSection::PrintingSection(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("printingSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(liveLabel(texts::logoHeading, TextStyle::FieldLabel, this));
    logoRow_ = new QWidget(this);
    auto* logoLine = new QHBoxLayout(logoRow_);
    logoLine->setContentsMargins(0, 0, 0, 0);
    logoLine->setSpacing(10);
    previews_ = new QWidget(logoRow_);
    auto* previewLine = new QHBoxLayout(previews_);
    previewLine->setContentsMargins(0, 0, 0, 0);
    previewLine->setSpacing(8);
    preview_ = new QLabel(previews_);
    preview_->setObjectName(QStringLiteral("logoPreview"));
    thermal_ = new QLabel(previews_);
    thermal_->setObjectName(QStringLiteral("thermalLogoPreview"));
    for (QLabel* l : {preview_, thermal_}) {
        l->setFixedSize(kPreviewWidth, kPreviewHeight);
        previewLine->addWidget(l);
    }
    logoLine->addWidget(previews_);
    choose_ = makeButton(QString(), ButtonVariant::Outlined, logoRow_);
    choose_->setObjectName(QStringLiteral("chooseLogo"));
    choose_->setIcon(materialIcon(QStringLiteral("image")));
    setLiveText(choose_, texts::chooseLogo);
    logoLine->addWidget(choose_);
    remove_ = makeButton(QString(), ButtonVariant::Text, logoRow_);
    remove_->setObjectName(QStringLiteral("removeLogo"));
    setLiveText(remove_, texts::removeLogo);
    logoLine->addWidget(remove_);
    logoLine->addStretch(1);
    column->addWidget(logoRow_);
    logoSwitch_ = new SettingSwitch(scope_, QStringLiteral("logo_on_receipt"), true, texts::logoOnReceipt, this);
    column->addWidget(logoSwitch_);
    connect(choose_, &QPushButton::clicked, this, &PrintingSection::pickLogo);
    // Removing stores an empty text, which showLogo treats as no logo.
    connect(remove_, &QPushButton::clicked, this,
            [this] { writeSetting(this, scope_, QStringLiteral("company_logo"), QString()); });

    // The two texts are typed settings: stored trimmed when the typing ends (the field keeps the
    // blanks typed), never a half-typed sentence on the way; a change under a field (a restore,
    // another PC) is shown while the user is not typing there.
    column->addWidget(liveLabel(texts::receiptFooter, TextStyle::FieldLabel, this));
    footer_ = textField(QStringLiteral("receipt_footer"), 2, texts::receiptFooterHint, this);
    column->addWidget(footer_);
    column->addWidget(liveLabel(texts::invoiceNotes, TextStyle::FieldLabel, this));
    notes_ = textField(QStringLiteral("invoice_notes"), 3, texts::invoiceNotesHint, this);
    column->addWidget(notes_);
    // The object name doubles as the settings key, so renaming a field would change where its text
    // is stored.
    for (QPlainTextEdit* field : {footer_, notes_}) new TypedSetting(scope_, field->objectName(), field, trimmedText);

    column->addWidget(liveLabel(texts::invoiceColour, TextStyle::FieldLabel, this));
    auto* swatchLine = new QHBoxLayout;
    swatchLine->setSpacing(10);
    for (size_t i = 0; i < invoiceColours().size(); ++i) {
        const quint32 argb = invoiceColours()[i];
        auto* swatch = new ColourSwatch(QColor::fromRgba(argb), kSwatch, this);
        swatch->setObjectName(QStringLiteral("invoiceColour%1").arg(i + 1));
        // The colour is stored as a decimal number, alpha included: 0xFF3A63E8 becomes
        // "4282016744". showSwatches reads it back in base 10.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, argb] { writeSetting(this, scope_, QStringLiteral("invoice_color"), QString::number(argb)); });
        swatches_.push_back(swatch);
        swatchLine->addWidget(swatch);
    }
    swatchLine->addStretch(1);
    column->addLayout(swatchLine);

    // Registered after the logo widgets and swatches exist, because showSettings uses them without
    // a null check.
    scope_->settings().follow(this, [this](const SettingsMap&) { showSettings(); });

    // The printers are asked for once; a failed listing leaves the choices out.
    if (const std::shared_ptr<PrintingService> printing = scope_->platform().printing()) {
        QFuture<std::vector<PrinterInfo>> listed;
        try {
            listed = printing->printers();
        } catch (...) {
            // This leaves the constructor, so the listing has to stay its last step: anything
            // added after it would be skipped when printers() throws. A failure that arrives later
            // through the future ends in the empty handler below.
            return;
        }
        continueOn(this, std::move(listed))
            .then([this](const std::vector<PrinterInfo>& printers) {
                printers_ = printers;
                buildPrinterChoices();
            })
            .onFailed([] {});
    }
}

// The follower does not say here which key changed, so all three parts are refreshed; showLogo
// returns early when its text is the same, which avoids decoding the picture again.
void PrintingSection::showSettings() {
    const SettingsMap& map = scope_->settingsMap();
    showLogo(map.value(QStringLiteral("company_logo")));
    showSwatches();
    showPrinters();
}

void PrintingSection::showLogo(const QString& stored) {
    // While nothing has been shown yet even an empty text gets past this test, so the first call
    // hides the previews, the remove button and the receipt switch when there is no logo.
    if (shownLogo_ && *shownLogo_ == stored) return;
    shownLogo_ = stored;
    const bool has = !stored.isEmpty();
    previews_->setVisible(has);
    remove_->setVisible(has);
    logoSwitch_->setVisible(has);
    if (!has) return;
    // Decoding a stored picture (it may have come from another PC) never holds the screen up.
    preview_->setPixmap(onWhite(QImage(), devicePixelRatioF()));
    thermal_->setPixmap(onWhite(QImage(), devicePixelRatioF()));
    // Both frames were blanked first, so the previous logo is not taken for the new one during
    // decoding. The worker gets its own copy of the text, since the reference may be gone by then.
    continueOn(this, offThread([stored] { return previewsOf(stored); })).then([this, stored](const LogoPreviews& shown) {
        // Decodes can overlap and finish in either order. If A is replaced by B while A is still
        // being decoded, A's result finds B here and is dropped; the same happens when the logo
        // was removed meanwhile.
        if (!shownLogo_ || *shownLogo_ != stored) return;  // another logo since
        preview_->setPixmap(onWhite(shown.colour, devicePixelRatioF()));
        thermal_->setPixmap(onWhite(shown.thermal, devicePixelRatioF()));
    });
}

void PrintingSection::showSwatches() {
    bool ok = false;
    const qulonglong stored = scope_->setting(QStringLiteral("invoice_color")).trimmed().toULongLong(&ok);
    // A readable number that is not in the list is kept as it is, and then no swatch is marked.
    const qulonglong current = ok ? stored : kDefaultInvoiceColour;  // absent or not a number: the default
    for (size_t i = 0; i < swatches_.size(); ++i) {
        swatches_[i]->setChosen(current == invoiceColours()[i]);
    }
}

// Runs in three steps: the file dialog, the reading on a worker thread, then the result back in
// this widget. The new picture is not shown from here; showLogo does that when the stored setting
// comes round.
void PrintingSection::pickLogo() {
    const L l = currentL();
    const std::shared_ptr<FileDialogs> dialogs = scope_->platform().fileDialogs();
    const QStringList kinds{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                            QStringLiteral("gif"), QStringLiteral("webp")};
    readingLogo_ = true;
    // Keeps a second pick from starting during the first. Success and failure each have to undo
    // this, or the button would stay disabled.
    choose_->setEnabled(false);
    continueOn(this, dialogs->openFile(l(texts::chooseLogo), l(texts::pictureFiles), kinds))
        .then([](const QString& path) -> QFuture<PickedLogo> {
            // An empty path means the dialog was cancelled. The ready future gives this branch the
            // same return type as the one that goes to a worker.
            if (path.isEmpty()) return QtFuture::makeReadyFuture(PickedLogo{true, std::nullopt});
            return offThread([path] { return PickedLogo{false, readLogoFile(path)}; });
        })
        .then([this](const PickedLogo& picked) {
            // Restored before the early returns, so that cancelling or picking an unreadable file
            // also frees the button.
            readingLogo_ = false;
            choose_->setEnabled(true);
            if (picked.cancelled) return;
            if (!picked.png) {
                toast(this, currentL()(texts::logoUnreadable), true);
                return;
            }
            // Settings hold text, so the PNG goes in as Base64, four characters for every three
            // bytes; these are plain ASCII, which fromLatin1 carries over unchanged.
            writeSetting(this, scope_, QStringLiteral("company_logo"), QString::fromLatin1(picked.png->toBase64()));
        })
        .onFailed([this] {
            readingLogo_ = false;
            choose_->setEnabled(true);
            failureToast(this, std::current_exception(), "choosing the logo");
        });
}

void PrintingSection::buildPrinterChoices() {
    // Builds the box at most once, and not at all when no printer is listed.
    if (!printers_ || printers_->empty() || printerBox_) return;
    printerBox_ = new QWidget(this);
    printerBox_->setObjectName(QStringLiteral("printerChoices"));
    auto* column = new QVBoxLayout(printerBox_);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(6);
    const auto choice = [this, column](const Text& title, const QString& key) {
        column->addWidget(liveLabel(title, TextStyle::FieldLabel, printerBox_));
        auto* combo = new QComboBox(printerBox_);
        combo->setObjectName(key);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The width follows these 16 characters instead of the longest printer name, so a long
        // name cannot stretch the section.
        combo->setMinimumContentsLength(16);
        // Entry 0 carries an empty id, so choosing it stores an empty text; the other entries
        // store the printer's id, whatever label is shown.
        combo->addItem(currentL()(texts::askEachTime), QString());
        for (const PrinterInfo& p : *printers_) combo->addItem(printerLabel(p), p.id);
        column->addWidget(combo);
        // activated fires only when the user chooses, so showPrinters setting the index does not
        // write the setting again. The callback handed to writeSetting sets the boxes from the
        // store once more.
        connect(combo, &QComboBox::activated, this, [this, combo, key](int index) {
            writeSetting(this, scope_, key, combo->itemData(index).toString(), [this] { showPrinters(); });
        });
        return combo;
    };
    receiptPrinter_ = choice(texts::receiptPrinter, QStringLiteral("receipt_printer"));
    a4Printer_ = choice(texts::a4Printer, QStringLiteral("a4_printer"));
    auto* note = liveLabel(texts::cashDrawerNote, TextStyle::BodySmall, printerBox_);
    note->setWordWrap(true);
    column->addWidget(note);
    layout()->addWidget(printerBox_);
    // Earlier calls from the follower found no boxes to set, so the stored choices are applied
    // now.
    showPrinters();
}

void PrintingSection::showPrinters() {
    // A stored printer that is no longer installed shows "Ask each time"; the setting stays.
    for (QComboBox* combo : {receiptPrinter_, a4Printer_}) {
        if (!combo) continue;
        const int index = combo->findData(scope_->setting(combo->objectName()));
        const QSignalBlocker quiet(combo);
        // findData gives -1 for an unknown id and 0 for the empty one, and both select the first
        // entry. With printers "a" and "b" listed, a stored "b" is at index 2.
        combo->setCurrentIndex(index > 0 ? index : 0);
    }
}

// Besides the printer boxes this renews the two placeholders, which textField sets only once.
// Printer names are not translated, so only entry 0 changes; the boxes may still be null if the
// language changes before the listing answers.
void PrintingSection::retranslatePrinters() {
    const L l = currentL();
    for (QComboBox* combo : {receiptPrinter_, a4Printer_})
        if (combo) combo->setItemText(0, l(texts::askEachTime));
    footer_->setPlaceholderText(l(texts::receiptFooterHint));
    notes_->setPlaceholderText(l(texts::invoiceNotesHint));
}

void PrintingSection::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslatePrinters();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
