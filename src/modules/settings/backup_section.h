#pragma once
// "Backup": saving a backup file on demand (plain, or protected by a password) and restoring one,
// then the automatic backup panel. "Data": the data check, its repair, and starting fresh.
// Every long step (export, encryption, reading, restore, check) runs off the UI thread while a
// busy bar shows; each step after a wait runs only while the view still exists.

#include <QFuture>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantrel {

class AppScope;

// The password dialog: the typed text on "Confirm" or Enter, none otherwise. The text lives only
// in the dialog and the returned future.
// - A new password (a backup being saved) is optional (an empty one gives a plain file) and typed
//   twice: one typo would lock the backup for ever, so two different texts are refused under the
//   second field and the dialog stays open.
// - The password of a protected file (a restore) is asked once and is not marked optional.
enum class PasswordAsk { NewOptional, OfFile };
QFuture<std::optional<QString>> _askPassword(QWidget* context, PasswordAsk ask,
                                             const std::optional<QString>& note = std::nullopt);

// A busy bar with "Working…" and the buttons it disables meanwhile.
class BusyRow : public QWidget {
    Q_OBJECT
public:
    explicit BusyRow(QWidget* parent);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    void guard(QPushButton* button) { guarded_.push_back(button); }

private:
    QProgressBar* bar_;
    QLabel* text_;
    std::vector<QPushButton*> guarded_;
    bool busy_ = false;
};

class _AutoBackup;

class _BackupSection : public QWidget {
    Q_OBJECT
public:
    _BackupSection(AppScope* scope, QWidget* parent = nullptr);
    void _export();
    void _restore();

private:
    void restoreBytes(QByteArray bytes);
    void confirmRestore(QByteArray bytes);

    AppScope* scope_;
    BusyRow* busy_;
};

class _AutoBackup : public QWidget {
    Q_OBJECT
public:
    _AutoBackup(AppScope* scope, QWidget* parent = nullptr);

private:
    void showSettings();
    void backUpNow();

    AppScope* scope_;
    QLabel* folder_;
    QLabel* last_;
    QPushButton* now_;
    QPushButton* off_;
    BusyRow* busy_;
};

class _DataCare : public QWidget {
    Q_OBJECT
public:
    _DataCare(AppScope* scope, QWidget* parent = nullptr);
    void _check();
    void _wipe();

private:
    AppScope* scope_;
    BusyRow* busy_;
};

}  // namespace vantrel
