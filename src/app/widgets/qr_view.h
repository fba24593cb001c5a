#pragma once
// A QR code (error correction level L, the smallest version that holds the text) on a white square
// with a 10 px quiet zone.

#include <QWidget>

#include <vector>

namespace vantrel {

// The dark modules of the QR code of `data`, row by row (side × side); empty when the text
// cannot be encoded (too long).
struct QrMatrix {
    int side = 0;
    std::vector<bool> dark;
    bool isDark(int x, int y) const { return dark[static_cast<size_t>(y) * side + x]; }
};
QrMatrix encodeQr(const QString& data);

class QrView : public QWidget {
    Q_OBJECT
public:
    explicit QrView(const QString& data = QString(), int size = 140, QWidget* parent = nullptr);

    QString data() const { return data_; }
    void setData(const QString& data);
    const QrMatrix& matrix() const { return matrix_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString data_;
    int size_;
    QrMatrix matrix_;
};

}  // namespace vantrel
