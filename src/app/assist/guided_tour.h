#pragma once
// The two one-time dialogs after sign-in: the five-page guided tour (until `tour_done` is "1" on
// the store) and, on a store whose tour is done, what is new after the program changed version.

#include <QDialog>
#include <QFuture>
#include <QMap>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class AppScope;

class TourDialog : public QDialog {
    Q_OBJECT
public:
    explicit TourDialog(QWidget* parent = nullptr);
    int page() const;
    void setPage(int index);
    QPushButton* skipButton() const { return skip_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* goButton() const { return go_; }

private:
    QStackedWidget* pages_;
    std::vector<QLabel*> dots_;
    QPushButton* skip_;
    QPushButton* next_;
    QPushButton* go_;
};

// Shows the tour; once it is closed, however, writes `tour_done` = "1" and completes.
QFuture<void> showTour(AppScope* scope, QWidget* context);

// The release notes by language code; fails or answers empty when the feed has none.
using ReleaseNotesSource = std::function<QFuture<QMap<QString, QString>>()>;
// The update feed of the store's settings (or of the build), asked with a network manager of its own.
ReleaseNotesSource updateFeedNotes(AppScope* scope, QObject* owner);

// Records `version` in `last_version_seen`; when a different version was recorded before and
// `context` is still there, shows what is new in `version` with the notes of the interface's
// language (else French, else none). Completes when the check is over and the dialog closed.
QFuture<void> checkWhatsNew(AppScope* scope, QWidget* context, const QString& version, ReleaseNotesSource notes);

}  // namespace vantrel
