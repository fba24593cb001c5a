#pragma once
// A form shown to a user whose role may not change what it holds: every field keeps showing its
// value but takes no change. Text fields stay selectable (a phone number can still be copied);
// drop-downs and ticks are greyed. Actions are the form's own to hide.

class QWidget;

namespace vantrel {

void setFieldsReadOnly(QWidget* root, bool readOnly);

}  // namespace vantrel
