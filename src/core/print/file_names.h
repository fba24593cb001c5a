#pragma once
// Names the program gives to files it suggests or writes (a document's number, a print job's name,
// a report's date): made valid on every file system the program runs on and placed in a folder
// that exists. A job named "15/12/2026" is suggested as "15-12-2026.pdf", never as folders "15" and
// "12" that do not exist. Only the file gets the safe name: printers and the documents themselves
// keep the whole name.

#include <QString>

namespace vantrel {

// `name` as a file name, followed by ".<extension>" when one is given (without the dot). Each run of
// / \ : * ? " < > | and control characters becomes one "-" (none at either end), direction marks
// are dropped, spaces and dots at either end go, a name Windows keeps for a device (CON, NUL, COM1,
// LPT1…) gets a "_" after it, and the name is cut to 120 characters, keeping its extension. Letters
// of every script stay. Never empty: "document" when nothing is left of the name.
QString safeFileName(const QString& name, const QString& extension = QString());

// Where a suggested file goes: the user's Documents folder when it exists, else the home folder.
QString suggestedFolder();

// safeFileName(`fileName`) in suggestedFolder(): the full path a save or print-to-file dialog offers.
QString suggestedFilePath(const QString& fileName);

}  // namespace vantrel
