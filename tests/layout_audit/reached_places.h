#pragma once
// Places a user reaches from another place, which the menu and the first-level dialogs alone never
// show: a document opened from a customer's last purchases (over the customer's sheet, not over the
// window), the return dialog before a number is typed, a new invoice, a month-by-month table behind
// its tab, the date pickers opened from their forms, and the order screen behind "Sale recorded".
// Each is opened the way a user opens it, and may check what only that place must show.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/db/tables/parties.h"
#include "core/db/tables/products.h"
#include "layout_checks.h"

class QWidget;

namespace vantrel {
class AppScope;
class VantrelApp;
}  // namespace vantrel

namespace vantrel::test {

// The audited store, as the places need it.
struct AuditedStore {
    VantrelApp* app = nullptr;
    AppScope* scope = nullptr;
    db::Party customer;
    db::Product product;
    std::optional<QString> tableId;  // the restaurant's table with an open order
};

struct ReachedPlace {
    const char* name;
    const char* profile;  // "" for every profile, else only in this one
    // Opens the place as a user does and gives the window to audit (null when it did not open).
    std::function<QWidget*(const AuditedStore&)> open;
    // What this place must show besides the checks every window gets, run before them (may be
    // empty); it may drive the place on, as a user does, for the common checks to see.
    std::function<std::vector<LayoutFinding>(QWidget* window)> check;
    // Leaves the place (dialogs are closed by the audit itself; may be empty).
    std::function<void(const AuditedStore&)> leave;
};

const std::vector<ReachedPlace>& reachedPlaces();

}  // namespace vantrel::test
