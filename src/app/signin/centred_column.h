#pragma once
// The frame pages' layout: a column of at most `maxWidth` pixels, centred in `page`, that
// scrolls when the window is short. Returns the column's widget; its layout is a QVBoxLayout.

#include <QWidget>

namespace vantrel {

QWidget* centredColumn(QWidget* page, int maxWidth);

}  // namespace vantrel
