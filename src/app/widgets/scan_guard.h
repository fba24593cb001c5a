#pragma once
// A barcode scanner types its code as key presses a few milliseconds apart, ended by Enter. In a
// field that takes a number (an amount, a quantity, a count, a rate), such a burst is never read
// as the number: the Enter that ends it is kept from the field and from its form (no dialog
// accepts on it), the code stays in the field selected (the next key typed replaces it), and the
// field refuses it until it is changed, with words saying it looks like a barcode.
//
// The gaps are measured between the key presses as they arrive at the field, by the time the
// window system stamped on each (the moment the key went down, whatever the program was busy
// with meanwhile), or, for a press without a stamp, by the moment it arrived. A person typing
// leaves well over 50 ms between keys; a scanner about 10 ms.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace vantrel {

enum class FieldMeasure;

// Tells a scanner's burst from a person's typing by the gaps between keys.
class KeyBurst {
public:
    // The longest gap (ms) between two keys of one burst, Enter included: a scanner sends a key
    // every few milliseconds (about 10), while even a fast typist leaves well over this between
    // keys of a run of five; the margin keeps a scanner read on a busy machine a scan.
    static constexpr int64_t kLongestGapMs = 50;
    // The fewest characters before Enter that make a burst: a person may roll two or three keys
    // within a few milliseconds, never six and Enter; the shortest codes on a shop's goods
    // (EAN-8, UPC-E, the program's own labels) are longer.
    static constexpr int kFewestKeys = 6;

    // A character key pressed at `ms`.
    void key(int64_t ms);
    // Enter pressed at `ms`: whether it ends a burst. The run starts again either way.
    bool enter(int64_t ms);
    // Any other key (a move, a deletion, a held key's repeat): the run starts again.
    void reset();

private:
    int run_ = 0;
    int64_t last_ = 0;
};

class ScanGuard : public QObject {
    Q_OBJECT
public:
    // Watches `field`'s keys from now on; a child of it, so it goes with it.
    explicit ScanGuard(QLineEdit* field);
    // The guard set on `field` (through guardAgainstScans), or none.
    static ScanGuard* of(const QLineEdit* field);

    // The field still holds what the last burst left in it, untouched since.
    bool holdsScan() const;
    QLineEdit* field() const { return field_; }

signals:
    // A burst ended by Enter: the Enter was kept from the field and its form.
    void scanned();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onKey(const QKeyEvent* event);
    int64_t stampOf(const QKeyEvent* event);

    QLineEdit* field_;
    KeyBurst burst_;
    QElapsedTimer clock_;
    bool stamped_ = false;  // the run's keys carried the window system's time stamps
    std::optional<QString> scan_;
};

// The guard of `field`, set on it the first time.
ScanGuard* guardAgainstScans(QLineEdit* field);

// The words under a field that holds a scan, for what the field takes: "This looks like a
// scanned barcode, not an amount. Type the amount." (a quantity's, a number's); none when the
// field holds none.
std::optional<QString> scanError(const QLineEdit* field, FieldMeasure measure);
// The same words for a field of counts or rates.
std::optional<QString> scanErrorForNumber(const QLineEdit* field);

}  // namespace vantrel
