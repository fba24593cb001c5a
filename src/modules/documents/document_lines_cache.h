#pragma once
// The lines of saved documents, each document's read once and kept until the store is switched:
// a saved document's lines never change, so opening the same document again shows them at once.
// One cache per open store, owned by its shared state and gone with it.

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

#include "core/db/tables/document_lines.h"

namespace vantrel {

class AppScope;

class DocumentLinesCache : public QObject {
    Q_OBJECT
public:
    // The cache of the store `scope` stands for, made at first use.
    static DocumentLinesCache& of(AppScope* scope);

    // The document's live lines by position, when already read.
    const std::vector<db::DocumentLine>* cached(const QString& documentId) const;
    // The lines, at once when cached, else read through the document service and kept once read.
    // A failed read is not kept.
    QFuture<std::vector<db::DocumentLine>> lines(const QString& documentId);

private:
    explicit DocumentLinesCache(AppScope* scope);

    AppScope* scope_;
    QHash<QString, std::vector<db::DocumentLine>> lines_;
};

}  // namespace vantrel
