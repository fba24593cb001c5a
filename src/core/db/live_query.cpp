#include "core/db/live_query.h"

namespace vantrel::db {

LiveQueryBase::LiveQueryBase(QStringList tables, QObject* parent)
    : QObject(parent), link_(std::make_shared<detail::LiveLink>()) {
    link_->tables = std::move(tables);
    link_->target = this;
}

LiveQueryBase::~LiveQueryBase() {
    // The worker may be about to post a result: after this it finds no target.
    std::lock_guard lock(link_->m);
    link_->target = nullptr;
    link_->active = false;
}

bool LiveQueryBase::isActive() const {
    std::lock_guard lock(link_->m);
    return link_->active;
}

void LiveQueryBase::end() {
    {
        std::lock_guard lock(link_->m);
        link_->active = false;
    }
    if (!endedEmitted_) {
        endedEmitted_ = true;
        emit ended();
    }
}

void LiveQueryBase::deliverError(const QString& message) {
    if (!isActive()) return;
    lastError_ = message;
    emit failed(message);
}

}  // namespace vantrel::db
