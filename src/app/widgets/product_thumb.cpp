/*
 * Lets the user choose a picture file, and shows a product's picture in a fixed square. In the
 * widget, a change of image, placeholder or screen goes through reload, which renders the pixmap
 * and decides whether the placeholder shows; paintEvent only draws that result.
 */
#include "app/widgets/product_thumb.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include "app/platform/platform_services.h"
#include "core/async/continue_on.h"
#include "core/display/product_image.h"
#include "l10n/common_texts.h"

namespace vantrel {

QFuture<std::optional<QString>> pickProductImage(PlatformServices& platform, const L& l) {
    QFuture<QString> chosen =
        platform.fileDialogs()->openFile(l(texts::chooseImage), l(texts::imageFiles), productImageExtensions());
    // Continued on the application, not on a view: the step only reads the chosen file.
    return continueOn(QCoreApplication::instance(), chosen).then([](const QString& path) {
        // An empty path reads no file; the ready future gives both branches the same type.
        return path.isEmpty() ? QtFuture::makeReadyFuture(std::optional<QString>()) : readProductImage(path);
    });
}

ProductThumb::ProductThumb(const QString& image, int size, qreal radius, QWidget* parent)
    : QWidget(parent), image_(image), size_(size), radius_(radius) {
    setFixedSize(size, size);
    reload();
}

void ProductThumb::setImage(const QString& image) {
    if (image == image_) return;
    image_ = image;
    // The old picture stays until the new one is decoded, which happens here at once.
    reload();
}

void ProductThumb::setPlaceholder(QWidget* placeholder) {
    delete placeholder_;
    placeholder_ = placeholder;
    if (placeholder_ != nullptr) {
        placeholder_->setParent(this);
        placeholder_->setGeometry(rect());
    }
    // setParent leaves a widget hidden, so reload is what shows the new placeholder when there is
    // no picture.
    reload();
}

void ProductThumb::reload() {
    pixmap_ = productThumbPixmap(image_, size_, radius_, devicePixelRatioF());
    if (placeholder_ != nullptr) placeholder_->setVisible(pixmap_.isNull());
    update();
}

void ProductThumb::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, pixmap_);
}

void ProductThumb::changeEvent(QEvent* event) {
    // The pixmap is rendered for one device pixel ratio, which can differ on the new screen.
    if (event->type() == QEvent::ScreenChangeInternal) reload();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
