#pragma once
// A product's picture in a square with rounded corners; the placeholder, or an empty square of the
// same size, when there is no picture to show.

#include <QFuture>
#include <QWidget>

#include <optional>

#include "l10n/l10n.h"

namespace vantrel {

class PlatformServices;

// Opens the platform's file-open dialog for picture files (productImageExtensions), its title and
// filter worded in `l` (the caller's view language), and gives the encoded picture; none when the
// user cancels or the file is not a picture.
QFuture<std::optional<QString>> pickProductImage(PlatformServices& platform, const L& l);

class ProductThumb : public QWidget {
    Q_OBJECT
public:
    // `image` is the Base64 JPEG text of the product row (empty for none).
    explicit ProductThumb(const QString& image = QString(), int size = 48, qreal radius = 10,
                          QWidget* parent = nullptr);

    QString image() const { return image_; }
    void setImage(const QString& image);
    // Shown in the square when there is no picture; the thumb owns it.
    void setPlaceholder(QWidget* placeholder);
    // Whether a picture is shown (false: placeholder or empty square).
    bool hasPicture() const { return !pixmap_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reload();
    QString image_;
    int size_;
    qreal radius_;
    QPixmap pixmap_;
    QWidget* placeholder_ = nullptr;
};

}  // namespace vantrel
