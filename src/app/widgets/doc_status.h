#pragma once
// The status pill of a document: "Cancelled" in the error colour, "Invoiced" in the secondary
// colour for a converted document; any other status shows nothing and takes no room.

#include <optional>

#include "app/widgets/pill.h"
#include "l10n/l10n.h"

namespace vantrel {

class DocStatus : public Pill {
    Q_OBJECT
public:
    explicit DocStatus(const QString& status, QWidget* parent = nullptr);

    QString status() const { return status_; }
    void setStatus(const QString& status);

    // The pill's text and colour for a status key, for delegates; none when it shows nothing.
    static std::optional<QString> label(const L& l, const QString& status);
    static QColor colorOf(const QString& status);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    QString status_;
};

}  // namespace vantrel
