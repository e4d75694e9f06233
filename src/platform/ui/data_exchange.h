// Moving values between a dialog's fields and its controls in both directions, as the
// dialogs and the option pages do when they fill their controls and when OK or Apply reads
// them. Controls are found under the exchange's root by control id.
#pragma once

#include <string>

class QWidget;

namespace orvix::platform::ui {

struct CDataExchange {
    QWidget& root;
    bool saveAndValidate; // true: controls into fields
    bool failed = false;  // a value was refused; the data exchange stops being useful
};

// Line edits, combo boxes (their edit text), plain text edits and labels.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// A number edit: digits only; refuses a value outside [min, max] with the usual message.
void DDX_Text(CDataExchange& dx, int id, int& value, int min, int max);
// Check boxes: 0 or 1.
void DDX_Check(CDataExchange& dx, int id, int& value);
// A drop-down list's selected index (-1: none).
void DDX_CBIndex(CDataExchange& dx, int id, int& value);
// A group of radio buttons with consecutive ids from firstId: the index of the checked one.
void DDX_Radio(CDataExchange& dx, int firstId, int count, int& value);

} // namespace orvix::platform::ui
