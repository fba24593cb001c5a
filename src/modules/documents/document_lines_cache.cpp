/*
 * Keeps lines in memory by document id, with one cache object per AppScope. The scope owns the
 * cache and is also where it is looked up, by the object name set in the constructor, so both
 * strings must stay equal.
 */
#include "modules/documents/document_lines_cache.h"

#include "app/scope/app_scope.h"
#include "core/async/continue_on.h"

namespace vantrel {

DocumentLinesCache::DocumentLinesCache(AppScope* scope) : QObject(scope), scope_(scope) {
    setObjectName(QStringLiteral("documentLinesCache"));
}

DocumentLinesCache& DocumentLinesCache::of(AppScope* scope) {
    auto* cache =
        scope->findChild<DocumentLinesCache*>(QStringLiteral("documentLinesCache"), Qt::FindDirectChildrenOnly);
    return cache ? *cache : *new DocumentLinesCache(scope);
}

// The pointer leads into the hash, so it must not be held across a later insert.
const std::vector<db::DocumentLine>* DocumentLinesCache::cached(const QString& documentId) const {
    const auto it = lines_.constFind(documentId);
    return it == lines_.constEnd() ? nullptr : &*it;
}

QFuture<std::vector<db::DocumentLine>> DocumentLinesCache::lines(const QString& documentId) {
    if (const auto* known = cached(documentId)) return QtFuture::makeReadyFuture(*known);
    // The result is stored only on completion, so a second request made before then starts its own
    // read.
    return continueOn(this, scope_->documentService().linesOf(documentId))
        .then([this, documentId](std::vector<db::DocumentLine> read) {
            lines_.insert(documentId, read);
            return read;
        });
}

}  // namespace vantrel
