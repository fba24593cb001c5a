#pragma once
// The dashboard tile of module "expiry": the first six batches due within 30 days (expired ones
// first, since they expire earliest), or a check mark when none is.

#include <vector>

#include "app/widgets/section.h"
#include "core/services/pharmacy_service.h"

class QLabel;
class QListView;

namespace vantrel {

class AppScope;
class ExpiryTileModel;

class ExpiryTile : public Section {
    Q_OBJECT
public:
    static constexpr int kShown = 6;
    static constexpr int64_t kWithinDays = 31;  // days left below this

    explicit ExpiryTile(AppScope* scope, QWidget* parent = nullptr);

    const std::vector<BatchStatus>& rows() const { return rows_; }
    QListView* view() const { return view_; }
    QLabel* allClear() const { return check_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showRows(const std::vector<BatchStatus>& batches);
    void retranslate();

    std::vector<BatchStatus> rows_;
    ExpiryTileModel* model_;
    QListView* view_;
    QLabel* check_;
};

}  // namespace vantrel
