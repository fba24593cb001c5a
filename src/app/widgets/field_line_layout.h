#pragma once
// Fields side by side on one line of a form (a price and its cost, an estimate and its deposit),
// with what each says (its error, a note) under the line, across the line's whole width: under a
// field that has half the line, a sentence would break into a column of short lines and push what
// stands beside it apart. The fields share the line evenly, each given at least its own least
// width. When the line cannot hold them all at their least (a long figure typed into one, in a
// window at its least width), each field takes a line of its own with its words under it, rather
// than asking more width than the form has and standing cut at its side.
//
// The words of a field the form hides are placed nowhere: the form hides them too, or leaves them
// silent.

#include <QHash>

#include "app/widgets/item_list_layout.h"

class QLabel;

namespace vantrel {

class MoneyField;

class FieldLineLayout : public ItemListLayout {
public:
    // `spacing` between the fields side by side, `lineGap` between a line and what comes under it.
    explicit FieldLineLayout(QWidget* parent = nullptr, int spacing = 12, int lineGap = 4);

    // A field of the line, after those added before it, and the widgets that speak for it (taken
    // out of wherever they stood, keeping whether they show).
    void addField(QWidget* field, const QList<QWidget*>& words = {});
    // A money or quantity field with its own words (the error it says under itself).
    void addField(MoneyField* field, const QList<QWidget*>& moreWords = {});

    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    // Whether the fields stand side by side at the width the layout has now.
    bool sideBySide() const;

protected:
    int arrange(const QRect& rect, bool apply) const override;

private:
    bool fitsOnOneLine(int width) const;

    int gap_;
    int lineGap_;
    // Each word's item, to the item of the field it speaks for.
    QHash<const QLayoutItem*, const QLayoutItem*> fieldOf_;
};

}  // namespace vantrel
