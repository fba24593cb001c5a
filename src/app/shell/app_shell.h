#pragma once
// The frame around every module screen while a user is signed in: a side rail at 900 px and
// wider, a bottom bar below; the company name, the user's initial, search, notices, full screen
// and sign-out; Ctrl+K and F11 wherever the focus is, unless a dialog is in front.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QBoxLayout;
class QLabel;
#include <QScrollArea>
class QToolButton;
class QDialog;

namespace vantrel {

class AppScope;
class Router;
class UpdateBanner;
struct VantrelModule;

class AppShell : public QWidget {
    Q_OBJECT
public:
    AppShell(AppScope* scope, Router* router, QWidget* parent = nullptr);
    ~AppShell() override;

    static constexpr int kWideFrom = 900;
    static constexpr int kMaxContentWidth = 1240;

    // Shows `page` (owned from now on) for `location`, replacing the page shown before.
    void setPage(const QString& location, QWidget* page);
    QWidget* page() const { return page_; }
    const QString& location() const { return location_; }

    bool isWide() const { return wide_; }
    // The index of the selected module among the active ones.
    int selectedIndex() const;
    // The first grapheme of the name in upper case, or "?" for no name.
    static QString avatarText(const QString& name);

    // The side rail: its scrolling part (head and entries) above its foot (avatar, full screen,
    // sign-out), which stays in view.
    QWidget* rail() const { return railArea_; }
    QScrollArea* railScroll() const { return railScroll_; }
    // The fades with an arrow at the rail's cut edges, shown while entries are hidden past them.
    QWidget* railMoreAbove() const { return moreAbove_; }
    QWidget* railMoreBelow() const { return moreBelow_; }
    QWidget* bottomBar() const { return bar_; }
    QLabel* avatar() const { return avatar_; }
    UpdateBanner* updateBanner() const { return banner_; }
    // The sheet of the "…" entry while it is open.
    QDialog* moreSheet() const { return sheet_; }

    void openMoreSheet();
    void signOut();

signals:
    void searchRequested();
    void noticesRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void rebuildRail();
    void rebuildBar();
    void styleRailScrollBar();
    void placeRailEdges();
    void keepChosenEntryInView();
    void placePage();
    void updateHead();
    const std::vector<const VantrelModule*>& modules() const;
    bool handleGlobalKey(QKeyEvent* key);

    AppScope* scope_;
    Router* router_;
    QString location_;
    QWidget* page_ = nullptr;
    bool wide_ = true;

    QWidget* railArea_ = nullptr;
    QScrollArea* railScroll_ = nullptr;
    QWidget* rail_ = nullptr;
    QWidget* railFoot_ = nullptr;
    QWidget* moreAbove_ = nullptr;
    QWidget* moreBelow_ = nullptr;
    QLabel* company_ = nullptr;
    QLabel* avatar_ = nullptr;
    QToolButton* fullScreenButton_ = nullptr;
    QBoxLayout* railEntries_ = nullptr;
    QWidget* divider_ = nullptr;
    UpdateBanner* banner_ = nullptr;
    QWidget* contentHost_ = nullptr;
    QBoxLayout* contentLayout_ = nullptr;
    QWidget* bar_ = nullptr;
    // Guarded: the sheet may outlive the shell when it is a child of the shell's own window.
    QPointer<QDialog> sheet_;
};

}  // namespace vantrel
