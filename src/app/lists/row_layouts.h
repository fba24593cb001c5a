#pragma once
// The layouts of a painted list's rows, made once per row and kept while the width the rows wrap
// in, the font and the language stay as they were: a list of thousands measures a row when it is
// first shown or asked about, not at every paint.

#include "app/theme/ui_language.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>

namespace vantrel {

template <class Layout>
class RowLayouts {
public:
    // The layout kept for `key`, or the one `make()` gives when none is kept at this width, font and
    // language.
    template <class Make>
    const Layout& get(const QString& key, int width, const QFont& font, Make&& make) {
        const QString lang = currentL().code();
        const QString fontKey = font.key();
        if (width != width_ || lang != lang_ || fontKey != font_) {
            layouts_.clear();
            width_ = width;
            lang_ = lang;
            font_ = fontKey;
        }
        auto it = layouts_.find(key);
        if (it == layouts_.end()) it = layouts_.insert(key, make());
        return *it;
    }
    // The layout kept for `key` at the width, font and language last asked for, if any.
    const Layout* find(const QString& key) const {
        const auto it = layouts_.constFind(key);
        return it == layouts_.constEnd() ? nullptr : &*it;
    }
    qsizetype size() const { return layouts_.size(); }
    // The layouts of `keys` are made again when next asked; every one when empty.
    void forget(const QStringList& keys = {}) {
        if (keys.isEmpty()) {
            layouts_.clear();
            return;
        }
        for (const QString& k : keys) layouts_.remove(k);
    }

private:
    QHash<QString, Layout> layouts_;
    int width_ = -1;
    QString font_;
    QString lang_;
};

// Where a box of a row's layout, logical (left to right) from the row's top left corner, stands in
// `rowRect` (the item's rectangle) in `direction`.
inline QRect placedInRow(const QRect& rowRect, const QRect& box, Qt::LayoutDirection direction) {
    return QStyle::visualRect(direction, rowRect, box.translated(rowRect.topLeft()));
}

}  // namespace vantrel
