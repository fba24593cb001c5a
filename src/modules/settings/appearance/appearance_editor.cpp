/*
 * Builds the appearance dialog around one working look, from which the controls and the preview
 * are both drawn. A click on a choice button or a picked colour copies that look, changes one
 * field and hands the copy to setLook, which lets showLook set the buttons, colour rows and
 * preview again. The database is untouched until runApply takes the list of writes from the look
 * and applyStep works through it, one awaited write at a time. The controls, divider and preview
 * must exist before arrange and showLook run, since both use those pointers unchecked.
 */
#include "modules/settings/appearance/appearance_editor.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/signed_in.h"
#include "l10n/appearance_texts.h"
#include "l10n/common_texts.h"
#include "modules/settings/appearance/appearance_preview.h"
#include "modules/settings/appearance/colour_row.h"

namespace vantrel {

namespace {

QLabel* heading(const Text& text, QWidget* parent) {
    return plainLabel(currentL()(text), TextStyle::FieldLabel, parent);
}

}  // namespace

AppearanceEditor::AppearanceEditor(AppScope* scope, QWidget* context)
    : QDialog(context ? context->window() : nullptr), scope_(scope) {
    setObjectName(QStringLiteral("appearanceEditor"));
    // accept and reject both end in QDialog::done, which deletes the dialog because of this flag.
    // It must therefore be created on the heap, and a caller's pointer is dead once the dialog has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    const L l = currentL();
    // Kept for the preview: its redraws build the theme with the language the dialog's own texts
    // were made in.
    lang_ = l.code();
    setWindowTitle(l(texts::lookCustomize));
    // Read once: later changes of the settings do not reach an open editor.
    look_ = AppearanceLook::fromSettings(scope_->settingsMap());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(20, 14, 12, 10);
    head->addWidget(plainLabel(l(texts::lookCustomize), TextStyle::Title, this), 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("lookClose"));
    close->setIcon(materialIcon(QStringLiteral("close"), currentTheme().scheme.onSurfaceVariant));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setToolTip(l(texts::close));
    close_ = close;
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    outer->addLayout(head);
    outer->addWidget(makeDivider(this));

    auto* bodyHost = new QWidget(this);
    body_ = new QBoxLayout(QBoxLayout::LeftToRight, bodyHost);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    controls_ = new QScrollArea(bodyHost);
    controls_->setObjectName(QStringLiteral("lookControls"));
    controls_->setWidgetResizable(true);
    controls_->setFrameShape(QFrame::NoFrame);
    controls_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // look_ must be read before this call, as the colour rows take their starting colours from it.
    // The call also fills main_, second_ and choices_, which showLook needs.
    controls_->setWidget(buildControls());
    // Upright beside the preview or flat above the controls: the shared divider is flat only.
    divider_ = new QFrame(bodyHost);
    divider_->setObjectName(QStringLiteral("lookDivider"));
    preview_ = new AppearancePreview(bodyHost);
    outer->addWidget(bodyHost, 1);
    outer->addWidget(makeDivider(this));

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 10, 16, 12);
    foot->setSpacing(8);
    defaults_ = makeButton(l(texts::lookBackToDefault), ButtonVariant::Text, this);
    defaults_->setObjectName(QStringLiteral("lookDefaults"));
    foot->addWidget(defaults_);
    foot->addStretch(1);
    cancel_ = makeButton(l(texts::cancel), ButtonVariant::Outlined, this);
    cancel_->setObjectName(QStringLiteral("lookCancel"));
    apply_ = makeButton(l(texts::lookApply), ButtonVariant::Filled, this);
    apply_->setObjectName(QStringLiteral("lookApply"));
    // Push buttons in a dialog are auto-default, so Enter pressed in a field could press one of
    // these. Switched off, Enter cannot apply, cancel or reset by accident.
    for (QPushButton* b : {defaults_, cancel_, apply_}) b->setAutoDefault(false);
    foot->addWidget(cancel_);
    foot->addWidget(apply_);
    outer->addLayout(foot);

    // A default-constructed look has no colours of its own, so both rows go back to their default
    // swatches. As with other changes, only "Apply" stores it.
    connect(defaults_, &QPushButton::clicked, this, [this] { setLook(AppearanceLook{}); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &AppearanceEditor::runApply);

    const QColor primary = currentTheme().scheme.primary;
    // The first rule matches the dynamic property that choiceRow sets, which leaves the footer
    // buttons out of it. A checked choice gets a 16 % tint of the main colour, with border and
    // text in the full colour.
    setStyleSheet(QStringLiteral("QPushButton[lookChoice=\"true\"]:checked { background: %1; border-color: %2; color: %2; }"
                                 "QFrame#lookDivider { background: %3; border: none; }")
                      .arg(cssColor(withOpacity(primary, 0.16)), cssColor(primary), cssColor(appColors().border)));

    // As large as allowed, never larger than the window it opens over.
    QSize size(kMaxWidth, kMaxHeight);
    // The window's size less 32 px is the cap and 360 × 420 the floor; the floor is applied last
    // and so wins. Over a 1000 × 700 window the dialog becomes 968 × 668, which is still wide
    // enough for side by side.
    if (QWidget* w = parentWidget()) size = size.boundedTo(w->size() - QSize(32, 32)).expandedTo(QSize(360, 420));
    resize(size);
    // A hidden dialog gets its resize event only when it is shown, so the first arrangement is
    // made directly. The body is then filled, and isSideBySide is right, before the dialog
    // appears.
    arrange(size.width() >= kWideFrom);
    showLook();
}

// Makes one row of checkable buttons and records each in choices_ under its group and value, which
// is how choice and showLook find them later. Icons belong to entries by position; a shorter icon
// list leaves the remaining buttons without one. The row has no parent until the caller puts it
// into a layout.
QWidget* AppearanceEditor::choiceRow(const QString& group, const std::vector<std::pair<QString, QString>>& entries,
                                     const std::vector<QString>& icons) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [value, label] = entries[i];
        auto* b = makeButton(label, ButtonVariant::Outlined, row);
        // The name joins group and value, as in "theme-dark" or "scale-1.15".
        b->setObjectName(group + QLatin1Char('-') + value);
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setProperty("lookChoice", true);
        if (i < icons.size()) b->setIcon(materialIcon(icons[i], currentTheme().scheme.onSurfaceVariant));
        // Group and value are captured as copies, because the click comes long after this call has
        // returned and its arguments are gone.
        connect(b, &QPushButton::clicked, this, [this, group, value = value] {
            // The change is made on a copy. setLook compares its argument with look_, so a look
            // altered in place would count as unchanged and would not be redrawn.
            AppearanceLook next = look_;
            if (group == QLatin1String("theme")) next.mode = value;
            else if (group == QLatin1String("font")) next.font = value;
            else if (group == QLatin1String("scale")) next.textScale = value;
            else if (group == QLatin1String("radius")) next.radius = value;
            setLook(next);
        });
        layout->addWidget(b);
        choices_.push_back({group, value, b});
    }
    layout->addStretch(1);
    return row;
}

QWidget* AppearanceEditor::buildControls() {
    const L l = currentL();
    // Created without a parent; the scroll area takes ownership when the constructor passes the
    // page to setWidget.
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(8);
    const auto gap = [col] { col->addSpacing(10); };

    col->addWidget(heading(texts::lookTheme, page));
    col->addWidget(choiceRow(QStringLiteral("theme"),
                             {{QStringLiteral("light"), l(texts::lookLight)},
                              {QStringLiteral("dark"), l(texts::lookDark)},
                              {QStringLiteral("system"), l(texts::lookSystem)}},
                             {QStringLiteral("light_mode"), QStringLiteral("dark_mode"), QStringLiteral("brightness_auto")}));
    gap();
    col->addWidget(heading(texts::lookMainColour, page));
    // With no colour chosen the row shows the default swatch while look_.accent stays empty. Only
    // a pick fills it.
    main_ = new ColourRow(look_.accent.value_or(kLookMainDefault), mainPalette(), page);
    main_->setObjectName(QStringLiteral("mainColours"));
    connect(main_, &ColourRow::chosen, this, [this](QRgb c) {
        AppearanceLook next = look_;
        next.accent = c;
        setLook(next);
    });
    col->addWidget(main_);
    gap();
    col->addWidget(heading(texts::lookSecondColour, page));
    second_ = new ColourRow(look_.secondary.value_or(kLookSecondDefault), secondPalette(), page);
    second_->setObjectName(QStringLiteral("secondColours"));
    connect(second_, &ColourRow::chosen, this, [this](QRgb c) {
        AppearanceLook next = look_;
        next.secondary = c;
        setLook(next);
    });
    col->addWidget(second_);
    gap();

    // Each font chip is drawn in its own family: the Arabic one when the view is in Arabic.
    col->addWidget(heading(texts::lookFont, page));
    std::vector<std::pair<QString, QString>> fonts;
    for (const char* key : {"default", "cairo", "tajawal", "inter"}) {
        const QString k = QString::fromLatin1(key);
        // A chip is labelled with the Latin family name of its pair, whatever the view's language;
        // "default" gets a translated word instead.
        fonts.emplace_back(k, k == QLatin1String("default") ? l(texts::lookDefaultFont) : fontPair(k).latin);
    }
    col->addWidget(choiceRow(QStringLiteral("font"), fonts));
    // choices_ already holds the theme buttons at this point, hence the filter by group.
    for (const Choice& c : choices_) {
        if (c.group != QLatin1String("font")) continue;
        const FontPair pair = fontPair(c.value);
        const QString family = l.rightToLeft() ? pair.arabic : pair.latin;
        c.button->setStyleSheet(QStringLiteral("font-family: \"%1\";").arg(family));
    }
    gap();

    col->addWidget(heading(texts::lookTextSize, page));
    const QString a = QStringLiteral("A");
    // Values are compared with the stored setting as text, so the spelling counts: a stored "1"
    // selects none of these buttons, although it scales exactly as "1.0" does.
    col->addWidget(choiceRow(QStringLiteral("scale"), {{QStringLiteral("0.9"), a},
                                                       {QStringLiteral("1.0"), a},
                                                       {QStringLiteral("1.15"), a},
                                                       {QStringLiteral("1.3"), a}}));
    // These keys must be spelled as the values above, or choice finds no button and the letter
    // keeps its ordinary size. The point sizes only illustrate the steps; the real scaling comes
    // from the value.
    const std::pair<const char*, int> sizes[] = {{"0.9", 13}, {"1.0", 15}, {"1.15", 17}, {"1.3", 19}};
    for (const auto& [value, pt] : sizes) {
        if (QAbstractButton* b = choice(QStringLiteral("scale"), QString::fromLatin1(value)))
            b->setStyleSheet(QStringLiteral("font-size: %1pt; font-weight: 700; min-width: 44px;").arg(pt));
    }
    gap();

    col->addWidget(heading(texts::lookCorners, page));
    col->addWidget(choiceRow(QStringLiteral("radius"), {{QStringLiteral("4"), l(texts::lookSquare)},
                                                        {QStringLiteral("14"), l(texts::lookNormal)},
                                                        {QStringLiteral("24"), l(texts::lookRound)}}));
    col->addStretch(1);
    return page;
}

QAbstractButton* AppearanceEditor::choice(const QString& group, const QString& value) const {
    for (const Choice& c : choices_) {
        if (c.group == group && c.value == value) return c.button;
    }
    return nullptr;
}

// An equal look is dropped before any redraw, because showLook ends with the preview building a
// whole theme and style sheet.
void AppearanceEditor::setLook(const AppearanceLook& look) {
    if (look == look_) return;
    look_ = look;
    showLook();
}

// Brings the controls and the preview in line with look_. setChecked emits toggled but not
// clicked, and choiceRow listens to clicked, so setting the buttons here does not come back as a
// new change.
void AppearanceEditor::showLook() {
    for (const Choice& c : choices_) {
        QString held;
        if (c.group == QLatin1String("theme")) held = look_.mode;
        else if (c.group == QLatin1String("font")) held = look_.font;
        else if (c.group == QLatin1String("scale")) held = look_.textScale;
        else held = look_.radius;
        // A stored text that no choice offers leaves every choice of its group unselected.
        c.button->setChecked(c.value == held);
    }
    main_->setValue(look_.accent.value_or(kLookMainDefault));
    second_->setValue(look_.secondary.value_or(kLookSecondDefault));
    preview_->setLook(look_, lang_);
}

// Puts the three body parts into the layout again for the given shape. arranged_ lets the first
// call through: wide_ starts as false, so a narrow first layout would otherwise look already done
// and leave the body empty. Later calls return early unless the shape changes.
void AppearanceEditor::arrange(bool wide) {
    if (arranged_ && wide == wide_) return;
    arranged_ = true;
    wide_ = wide;
    while (body_->count() > 0) body_->takeAt(0);
    if (wide) {
        body_->setDirection(QBoxLayout::LeftToRight);
        // The stacked shape fixes the preview's height, which sets minimum and maximum alike; both
        // have to be released before it can fill the height here.
        preview_->setMinimumHeight(0);
        preview_->setMaximumHeight(QWIDGETSIZE_MAX);
        // A fixed size raises the minimum height to the maximum as well. The next call brings the
        // minimum back to 0, so the line can shrink to the height of the row.
        divider_->setFixedSize(1, QWIDGETSIZE_MAX);
        divider_->setMinimumHeight(0);
        divider_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        body_->addWidget(controls_, 1);
        body_->addWidget(divider_);
        body_->addWidget(preview_, 1);
    } else {
        body_->setDirection(QBoxLayout::TopToBottom);
        preview_->setFixedHeight(kStackedPreviewHeight);
        // Undoes the 1 px width of the upright line, so that the flat one can span the dialog.
        divider_->setMinimumWidth(0);
        divider_->setMaximumWidth(QWIDGETSIZE_MAX);
        divider_->setFixedHeight(1);
        divider_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        body_->addWidget(preview_);
        body_->addWidget(divider_);
        body_->addWidget(controls_, 1);
    }
}

void AppearanceEditor::resizeEvent(QResizeEvent* event) {
    // Decided from the new size in the event: 899 px gives the stacked shape, 900 px side by side.
    arrange(event->size().width() >= kWideFrom);
    QDialog::resizeEvent(event);
}

// The flag refuses a second run while writes are under way, and the disabled button shows it. The
// list is built once here and passed from step to step.
void AppearanceEditor::runApply() {
    if (applying_) return;
    applying_ = true;
    apply_->setEnabled(false);
    applyStep(0, look_.writes());
}

// Writes one entry and calls itself from the continuation for the next, so the keys are stored in
// list order. With six entries the indexes 0 to 5 write, and the call with 6 closes the dialog
// through accept.
void AppearanceEditor::applyStep(size_t index, std::vector<std::pair<QString, QString>> writes) {
    if (index == writes.size()) {
        applying_ = false;
        accept();
        return;
    }
    // The pair is copied, so key and value do not depend on writes, which is moved into the
    // continuation.
    const auto [key, value] = writes[index];
    // Each write lands before the next begins; the steps run only while the editor exists.
    continueOn(this, setAskedSetting(scope_->db(), key, value))
        .then([this, index, key, writes = std::move(writes)](QFuture<void> done) mutable {
            try {
                // The future is already finished here, so this does not block; it is called
                // because it rethrows the exception a failed write left in it.
                done.waitForFinished();
            } catch (...) {
                // The keys before this one keep their new values, the later ones their old.
                applying_ = false;
                // Another press starts again at index 0 with a new list from the current look, so
                // keys that were already stored are written once more.
                apply_->setEnabled(true);
                failureToast(this, std::current_exception(), "appearance apply");
                return;
            }
            emit written(key);
            applyStep(index + 1, std::move(writes));
        });
}

}  // namespace vantrel
