#include "modules/restaurant/dish_note_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/stored_form_values.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/signed_in.h"
#include "l10n/common_texts.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

namespace {

constexpr int kWidth = 420;

QStringList builtInOptions(const L& l) {
    switch (l.lang()) {
    case Lang::En:
        return {QStringLiteral("No onion"), QStringLiteral("No salt"),      QStringLiteral("Spicy"),
                QStringLiteral("Well done"), QStringLiteral("Medium"),      QStringLiteral("Extra cheese"),
                QStringLiteral("No sugar"),  QStringLiteral("To take away")};
    case Lang::Fr:
        return {QStringLiteral("Sans oignon"), QStringLiteral("Sans sel"),   QStringLiteral("Piquant"),
                QStringLiteral("Bien cuit"),   QStringLiteral("À point"),    QStringLiteral("Supplément fromage"),
                QStringLiteral("Sans sucre"),  QStringLiteral("À emporter")};
    case Lang::Ar:
        break;
    }
    return {QStringLiteral("بدون بصل"), QStringLiteral("بدون ملح"), QStringLiteral("حار"),
            QStringLiteral("مطهو جيدا"), QStringLiteral("متوسط"),   QStringLiteral("جبن إضافي"),
            QStringLiteral("بدون سكر"),  QStringLiteral("سفري")};
}

QStringList splitOptions(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

}  // namespace

QStringList menuOptions(const std::optional<QString>& setting, const L& l) {
    return setting ? splitOptions(*setting) : builtInOptions(l);
}

DishNoteDialog::DishNoteDialog(AppScope* scope, const db::Product& product, QWidget* parent)
    : QDialog(parent), scope_(scope) {
    const L l = currentL();
    setObjectName(QStringLiteral("dishNoteDialog"));
    setWindowTitle(product.name);
    setFixedWidth(kWidth);
    const SettingsMap& settings = scope->settingsMap();
    const auto found = settings.constFind(menuOptionsKey);
    options_ = menuOptions(found == settings.constEnd() ? std::nullopt : std::optional<QString>(*found), l);

    auto* box = new QVBoxLayout(this);
    QLabel* title = plainLabel(product.name, TextStyle::Title, this);
    title->setWordWrap(true);
    box->addWidget(title);
    auto* heading = new QHBoxLayout;
    heading->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), texts::rest::noteOptions));
    edit_ = new QToolButton(this);
    edit_->setIcon(materialIcon(QStringLiteral("edit")));
    followLanguage(edit_, [b = edit_] { b->setToolTip(currentL()(texts::rest::editOptions)); });
    edit_->setAutoRaise(true);
    connect(edit_, &QToolButton::clicked, this, &DishNoteDialog::openEditor);
    heading->addWidget(edit_);
    heading->addStretch(1);
    box->addLayout(heading);
    chipBox_ = new QWidget(this);
    // Each chip as wide as its words, as many to a line as fit ("Supplément fromage" is long).
    chipFlow_ = new FlowLayout(chipBox_, 6);
    box->addWidget(chipBox_);
    box->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), texts::rest::noteForKitchen));
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("dishNote"));
    box->addWidget(note_);
    add_ = addDialogButtons(this, box, texts::rest::addDish);
    rebuildChips();
    // The list follows the store: another PC's list, or a restored one, shows as it arrives; an
    // editor with typed changes keeps them, and its Save is then refused.
    stored_ = new StoredFormValues(
        scope_, {menuOptionsKey}, [this](const SettingsMap&, const QStringList&) { showStored(); }, this,
        [this](const QString&) { return editorField_ && editorField_->document()->isModified(); });
    // The ready-made options are words of the view's language: a new language words them again,
    // the ones chosen staying chosen. The shop's own options, and the note as it stands (what the
    // kitchen will read, perhaps edited by hand), stay as they are.
    followLanguage(chipBox_, [this, first = true]() mutable {
        if (first) {
            first = false;
            return;
        }
        if (stored_->loaded().value(menuOptionsKey)) return;
        const QStringList fresh = builtInOptions(currentL());
        QStringList chosen;
        for (const QString& option : selection_) {
            const qsizetype at = options_.indexOf(option);
            chosen << (at >= 0 && at < fresh.size() ? fresh[at] : option);
        }
        options_ = fresh;
        selection_ = chosen;
        rebuildChips();
    });
}

QString DishNoteDialog::note() const { return note_->text(); }

QSize DishNoteDialog::sizeHint() const {
    // The layout's own hint is as narrow as its widest chip, and its chips would stand on more
    // lines at that width than in the dialog's fixed one.
    return {kWidth, layout()->totalHeightForWidth(kWidth)};
}

QPlainTextEdit* DishNoteDialog::editorField() const { return editorField_.data(); }

void DishNoteDialog::rebuildChips() {
    for (QPushButton* chip : chips_) {
        // Out of the flow at once: it is freed later, as it may be the chip whose click led here.
        chipFlow_->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    chips_.clear();
    for (const QString& option : options_) {
        auto* chip = new QPushButton(option, chipBox_);
        chip->setCheckable(true);
        chip->setChecked(selection_.contains(option));
        chip->setAutoDefault(false);
        setButtonVariant(chip, ButtonVariant::Outlined);
        connect(chip, &QPushButton::clicked, this, [this, option] { toggle(option); });
        chipFlow_->addWidget(chip);
        chips_.push_back(chip);
    }
    chipBox_->setVisible(!options_.isEmpty());
}

void DishNoteDialog::toggle(const QString& option) {
    if (!selection_.removeOne(option)) selection_ << option;
    for (QPushButton* chip : chips_) chip->setChecked(selection_.contains(chip->text()));
    note_->setText(selection_.join(QStringLiteral(", ")));
}

void DishNoteDialog::showStored() {
    options_ = menuOptions(stored_->loaded().value(menuOptionsKey), currentL());
    rebuildChips();
    if (editorField_) {
        editorField_->setPlainText(options_.join(QLatin1Char('\n')));
        editorField_->document()->setModified(false);
    }
}

QFuture<void> DishNoteDialog::saveOptions(const QString& text) {
    const QString value = text.trimmed();
    // What the dialog showed: the list is written in one transaction with the check that the store
    // still holds it.
    const StoredFormValues::Values expected = stored_->loaded();
    stored_->saving({{menuOptionsKey, value}});
    options_ = splitOptions(text);
    rebuildChips();
    QPointer<DishNoteDialog> self(this);
    return continueOn(this, scope_->db().transaction([&db = scope_->db(), expected, value](db::Session& s) {
               requireSignedIn(db);
               StoredFormValues::requireUnchanged(s, expected);
               s.setSetting(menuOptionsKey, value);
           }))
        .then([self] {
            if (self) self->stored_->saved();
        })
        .onFailed([self] {
            if (self) self->saveRefused(std::current_exception());
        })
        .future();
}

void DishNoteDialog::saveRefused(std::exception_ptr error) {
    // Refused because the list changed meanwhile: the editor opens on the stored list, to make the
    // change again over it.
    if (stored_->saveFailed(this, error, "menu options")) openEditor();
}

void DishNoteDialog::openEditor() {
    if (editorField_) return;  // one editor at a time
    QDialog* editor = makeDialog(this, QStringLiteral("menuOptionsEditor"));
    auto* box = new QVBoxLayout(editor);
    QLabel* heading = plainLabel(QString(), TextStyle::Title, editor);
    followLanguage(heading, [editor, heading] {
        const QString title = currentL()(texts::rest::editOptions);
        editor->setWindowTitle(title);
        heading->setText(title);
    });
    box->addWidget(heading);
    auto* field = new QPlainTextEdit(options_.join(QLatin1Char('\n')), editor);
    field->setObjectName(QStringLiteral("menuOptionsText"));
    field->document()->setModified(false);
    field->setFixedWidth(360);
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(6 * line + 12);
    field->setMaximumHeight(10 * line + 12);
    box->addWidget(field);
    editorField_ = field;
    // The ready-made list, untouched, is worded again in the new language; a list typed or stored
    // is the shop's own and stays as it is.
    followLanguage(field, [this, field, first = true]() mutable {
        if (first) {
            first = false;
            return;
        }
        if (field->document()->isModified() || stored_->loaded().value(menuOptionsKey)) return;
        field->setPlainText(builtInOptions(currentL()).join(QLatin1Char('\n')));
        field->document()->setModified(false);
    });
    addDialogButtons(editor, box, texts::rest::save);
    QPointer<DishNoteDialog> self(this);
    connect(editor, &QDialog::finished, this, [self, editor] {
        if (self && self->editorField_ && self->editorField_->window() == editor) self->editorField_ = nullptr;
    });
    connect(editor, &QDialog::accepted, this, [self, field] {
        if (self) self->saveOptions(field->toPlainText());
    });
    editor->open();
}

QFuture<void> showDishNote(QWidget* context, AppScope* scope, const db::Product& product, const QString& orderId) {
    auto* dialog = new DishNoteDialog(scope, product, context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto note = std::make_shared<QString>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, note] { *note = dialog->note(); });
    QPointer<QWidget> view(context);
    return continueOn(scope, openDialog(dialog))
        .then([scope, view, note, product, orderId](int result) -> QFuture<void> {
            if (result != QDialog::Accepted) return QtFuture::makeReadyFuture();
            const QString trimmed = note->trimmed();
            return continueOn(scope, restaurantServiceOf(scope).addItem(
                                         orderId, product,
                                         trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)))
                .onFailed([view] { orderRefusalToast(view, std::current_exception(), "dish with a note"); })
                .future();
        })
        .future();
}

}  // namespace vantrel

const QString vantrel::menuOptionsKey = QStringLiteral("menu_options");
