#pragma once
// Pictures that a style sheet names by path (the check mark, the chevrons, the radio dot), kept in
// the program's memory under a resource path instead of written to a folder: a full or read-only
// temporary folder can then never leave the look with an empty file where a tick should be.
//
//   const QString path = keepImageInMemory(QStringLiteral("check-ffffffff"), [](int scale) { return pngAt(scale); });
//   // path is ":/look/check-ffffffff/mark.png"; the 2× picture is found beside it by Qt.

#include <QByteArray>
#include <QString>

#include <functional>

namespace vantrel {

// Keeps the picture `draw` gives as a PNG at scale 1 and 2 as long as the program runs, under a
// folder named `name` (letters, digits and dashes); returns the path that a style sheet's url()
// takes. The same name again returns the path kept the first time, without drawing. Empty when
// nothing could be kept (no PNG at scale 1).
QString keepImageInMemory(const QString& name, const std::function<QByteArray(int scale)>& draw);

}  // namespace vantrel
