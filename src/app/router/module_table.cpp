/*
 * Keeps a pointer to the module table handed in at start-up and answers look-ups against it.
 * activeModules finds each of a profile's ids through findModule, drops what the user may not
 * open, then sorts. The pointers handed out lead into that table, so they hold only while it lives
 * unchanged.
 */
#include "app/router/module_table.h"

#include <algorithm>

namespace vantrel {

namespace {

// Returned by reference so that installModuleTable can set the pointer itself.
const std::vector<VantrelModule>*& installed() {
    static const std::vector<VantrelModule>* table = nullptr;
    return table;
}

}  // namespace

void installModuleTable(const std::vector<VantrelModule>& table) { installed() = &table; }

const std::vector<VantrelModule>& moduleTable() {
    static const std::vector<VantrelModule> none;
    return installed() ? *installed() : none;
}

const VantrelModule* findModule(const QString& id) {
    for (const VantrelModule& m : moduleTable()) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

std::vector<const VantrelModule*> activeModules(const BusinessProfile& profile,
                                                const std::function<bool(Permission)>& can) {
    std::vector<const VantrelModule*> out;
    for (const QString& id : profile.modules) {
        const VantrelModule* m = findModule(id);
        if (m == nullptr) continue;
        // An empty `can` counts as holding no right.
        if (m->permission && !(can && can(*m->permission))) continue;
        out.push_back(m);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const VantrelModule* a, const VantrelModule* b) { return a->order < b->order; });
    return out;
}

}  // namespace vantrel
