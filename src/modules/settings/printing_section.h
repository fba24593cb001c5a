#pragma once
// "Printing": the logo (and whether receipts carry it), the receipt footer, the text at the
// bottom of invoices, the accent colour of A4 documents, and the receipt and A4 printers.
// Every control writes its key at once; the two texts are typed settings, written trimmed when
// their typing ends while their fields keep what was typed.

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/print/printing_service.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vantrel {

class AppScope;
class ColourSwatch;
class SettingSwitch;

// The invoice colours in display order, as stored (decimal text of the ARGB value).
const std::vector<quint32>& invoiceColours();

class PrintingSection : public QWidget {
    Q_OBJECT
public:
    explicit PrintingSection(AppScope* scope, QWidget* parent = nullptr);

    QPushButton* chooseLogoButton() const { return choose_; }
    QPushButton* removeLogoButton() const { return remove_; }
    QLabel* logoPreview() const { return preview_; }
    QLabel* thermalPreview() const { return thermal_; }
    SettingSwitch* logoSwitch() const { return logoSwitch_; }
    QPlainTextEdit* footerField() const { return footer_; }
    QPlainTextEdit* notesField() const { return notes_; }
    const std::vector<ColourSwatch*>& swatches() const { return swatches_; }
    // nullptr until the printers are listed and there is at least one.
    QComboBox* receiptPrinterChoice() const { return receiptPrinter_; }
    QComboBox* a4PrinterChoice() const { return a4Printer_; }
    QWidget* printerChoices() const { return printerBox_; }
    // Whether a logo picked is still being read.
    bool readingLogo() const { return readingLogo_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void pickLogo();
    void showSettings();
    void showLogo(const QString& stored);
    void showSwatches();
    void buildPrinterChoices();
    void showPrinters();
    void retranslatePrinters();

    AppScope* scope_;
    QWidget* logoRow_;
    QWidget* previews_;
    QLabel* preview_;
    QLabel* thermal_;
    QPushButton* choose_;
    QPushButton* remove_;
    SettingSwitch* logoSwitch_;
    QPlainTextEdit* footer_;
    QPlainTextEdit* notes_;
    std::vector<ColourSwatch*> swatches_;
    QWidget* printerBox_ = nullptr;
    QComboBox* receiptPrinter_ = nullptr;
    QComboBox* a4Printer_ = nullptr;
    std::optional<std::vector<PrinterInfo>> printers_;
    std::optional<QString> shownLogo_;  // the `company_logo` text the previews show
    bool readingLogo_ = false;
};

}  // namespace vantrel
