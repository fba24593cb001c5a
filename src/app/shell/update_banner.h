#pragma once
// The strip that announces a newer version of the program. Takes no space until the update
// check reports a version with a download address; tapping it opens that address.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

#include "core/services/update_check.h"

class QLabel;

namespace vantrel {

class PlatformServices;

class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    UpdateBanner(PlatformServices& platform, QWidget* parent = nullptr);
    void setUpdate(std::optional<AppUpdate> update);
    QString lineText() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    PlatformServices& platform_;
    std::optional<AppUpdate> update_;
    QLabel* line_;
    QLabel* action_;
};

}  // namespace vantrel
