#pragma once
// The list a completer drops under its field, drawn as every other list of the program: its rows
// padded as the style sheet pads the program's lists (Qt's own completer delegate ignores it and
// set the names against the list's edge, the rows no taller than their text).

class QCompleter;

namespace vantrel {

// Gives `completer`'s list the program's row look. Call it again after the completer gets a new
// list (QCompleter::setPopup).
void styleCompleterList(QCompleter* completer);

}  // namespace vantrel
