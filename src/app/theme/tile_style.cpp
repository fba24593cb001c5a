/*
 * Turns a setting key into a style, a style into tile sizes, and an available width into a column
 * count. The key strings in the menu table and in tileStyleFromKey must match, since an unmatched
 * key silently becomes Cards. A maxWidth from tileMetrics fits tileColumns, where the list's 0
 * gives one column.
 */
#include "app/theme/tile_style.h"

#include <algorithm>

#include "l10n/till_texts.h"

namespace vantrel {

std::vector<TileStyleEntry> tileStyles(const L& l) {
    using namespace texts;
    return {
        {QStringLiteral("cards"), l(tileCards), QStringLiteral("grid_view")},
        {QStringLiteral("list"), l(tileList), QStringLiteral("view_list")},
        {QStringLiteral("compact"), l(tileCompact), QStringLiteral("apps")},
        {QStringLiteral("photos"), l(tilePhotos), QStringLiteral("photo_library")},
        {QStringLiteral("buttons"), l(tileButtons), QStringLiteral("smart_button")},
    };
}

TileStyle tileStyleFromKey(const QString& key) {
    if (key == QLatin1String("list")) return TileStyle::List;
    if (key == QLatin1String("compact")) return TileStyle::Compact;
    if (key == QLatin1String("photos")) return TileStyle::Photos;
    if (key == QLatin1String("buttons")) return TileStyle::Buttons;
    return TileStyle::Cards;
}

TileMetrics tileMetrics(TileStyle style, bool touch) {
    switch (style) {
    case TileStyle::List: return {0, touch ? 68 : 58};
    case TileStyle::Compact: return {touch ? 170 : 140, touch ? 96 : 72};
    case TileStyle::Photos: return {touch ? 260 : 210, touch ? 250 : 210};
    case TileStyle::Buttons: return {touch ? 220 : 180, touch ? 120 : 92};
    case TileStyle::Cards: break;
    }
    return {touch ? 240 : 190, touch ? 150 : 116};
}

int tileColumns(int width, int maxTileWidth) {
    if (maxTileWidth <= 0 || width <= 0) return 1;
    const int step = maxTileWidth + kTileGap;
    // Adding step - 1 makes the integer division round up: width 500 with 190 tiles gives step 200
    // and (500 + 199) / 200 = 3.
    return std::max(1, (width + step - 1) / step);
}

}  // namespace vantrel
