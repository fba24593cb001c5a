#pragma once
// The looks of the till's product area (setting `pos_tile_style`) and their tile sizes.

#include <QString>
#include <QSize>

#include <vector>

#include "l10n/l10n.h"

namespace vantrel {

enum class TileStyle { Cards, List, Compact, Photos, Buttons };

struct TileStyleEntry {
    QString key;
    QString label;
    QString icon;  // Material icon name
};

// The five styles in menu order, labelled in `l`'s language.
std::vector<TileStyleEntry> tileStyles(const L& l);
// A setting value as a style: anything but the five keys draws as cards.
TileStyle tileStyleFromKey(const QString& key);

struct TileMetrics {
    int maxWidth = 0;  // grid styles; the list fills the width
    int height = 0;
};
TileMetrics tileMetrics(TileStyle style, bool touch);

// Columns of a grid `width` wide: width / (max tile width + 10), rounded up, at least 1.
int tileColumns(int width, int maxTileWidth);

inline constexpr int kTileGap = 10;

}  // namespace vantrel
