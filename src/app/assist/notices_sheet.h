#pragma once
// The notices on screen: the count badge on the shell's bell button, and the sheet that lists
// the notices (or says all is well) and leads to the module that deals with one.

#include <QDialog>
#include <QString>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class NoticesModel;
enum class ReturnCaseGroup;

// A round count on the top corner of `button`, following the notices; hidden when there are none.
QLabel* attachNoticesBadge(QAbstractButton* button, AppScope* scope);

class NoticesSheet : public QDialog {
    Q_OBJECT
public:
    NoticesSheet(AppScope* scope, QWidget* parent = nullptr);

    // At the bottom of the window it was opened over, as tall as its notices need up to most of
    // the window; the notices scroll beyond.
    void place();

signals:
    // A notice was chosen (the sheet is closing): go to its module.
    void routeChosen(const QString& route);

private:
    void rebuild();
    void openList(ReturnCaseGroup group);

    AppScope* scope_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    bool placed_ = false;
};

// Opens the sheet at the bottom of `context`'s window; a chosen notice is announced by routeChosen,
// and a notice counting cases of returns opens their list (showReturnCases) in its place.
NoticesSheet* showNotices(AppScope* scope, QWidget* context);

}  // namespace vantrel
