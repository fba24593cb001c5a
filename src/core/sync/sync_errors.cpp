/*
 * Builds the typed failures of a replication call and sorts a caught one back into a kind and a
 * text. Messages are held as UTF-8 in the runtime_error base and read back through what(), so
 * non-ASCII text survives.
 */
#include "core/sync/sync_errors.h"

namespace vantrel::sync {

SyncHttpError::SyncHttpError(int status, const QString& message)
    : std::runtime_error(message.toStdString()), status_(status) {}

SyncUnreachable::SyncUnreachable(Reason reason, const QString& message)
    : std::runtime_error(message.toStdString()), reason_(reason) {}

SyncNotConfigured::SyncNotConfigured(const QString& message) : std::runtime_error(message.toStdString()) {}

SyncProtocolError::SyncProtocolError(const QString& message) : std::runtime_error(message.toStdString()) {}

SyncFailure classifySyncFailure(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so this check has to come first.
    if (!error) return {};
    try {
        // Handlers are tried in order: std::exception must stay below the types derived from it,
        // or it would catch them all as `other`.
        std::rethrow_exception(error);
    } catch (const SyncRefused& e) {
        return {SyncFailureKind::refused, e.word()};
    } catch (const SyncHttpError& e) {
        return {SyncFailureKind::http, QString::fromStdString(e.what())};
    } catch (const SyncUnreachable& e) {
        return {SyncFailureKind::unreachable, QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        // SyncNotConfigured and SyncProtocolError end here too, told apart only by their message.
        return {SyncFailureKind::other, QString::fromStdString(e.what())};
    } catch (...) {
        return {SyncFailureKind::other, QStringLiteral("unknown failure")};
    }
}

}  // namespace vantrel::sync
