#include "app/widgets/product_picture.h"

#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/db/app_database.h"
#include "core/display/product_image.h"
#include "core/services/till_catalog.h"

namespace vantrel {

QFuture<std::optional<QImage>> fetchProductPicture(db::AppDatabase& db, QString productId, int side) {
    // Decoded on a pool thread rather than through the UI's shared picture cache, which is not for
    // threads; scaled there too, so that painting a tile never waits for it. The hand-off only
    // starts that work, which uses nothing but the text read: the database it came from is the
    // context.
    return continueOn(&db, productPictureText(db, std::move(productId))).then([side](std::optional<QString> text) {
        return offThread([side, text = std::move(text)]() -> std::optional<QImage> {
            if (!text) return std::nullopt;
            const auto bytes =
                QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!bytes || bytes.decoded.isEmpty()) return std::nullopt;
            std::optional<QImage> image = decodeImageBytes(*bytes);
            if (!image || image->isNull()) return std::nullopt;
            return image->scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        });
    });
}

}  // namespace vantrel
