// The state and rules of one page of the Options sheet, without Qt: the page's fields bound
// to settings (the binding core), which change of which control marks the page modified,
// and the page's remembering combo boxes. The page's view attaches itself to move values
// between its controls and the fields; the model and its view live on the UI thread, as
// long as the sheet is shown.
#pragma once

#include "settings/auto_prop_page.h"

#include <span>
#include <string>
#include <vector>

namespace orvix::settings::options {

// The kinds of change a control sees.
enum class ControlChange {
    Click,      // a button or check box clicked
    Edit,       // an edit control's text changed
    Typing,     // a combo box's edit text changed
    Pick,       // an entry picked from a combo box's list
    FileChosen, // a file chosen with the box's browse button
};

// One way a control marks its page modified (a control may have several rows).
struct ModifiedRule {
    int controlId;
    ControlChange change;
};

// A remembering combo box: the control, the field of its text and the field of its list.
struct HistoryBox {
    int controlId;
    std::string* text;
    std::string* list;
};

// What a view does for its model: move values between the controls and the fields.
class IPageControls {
public:
    // Controls into fields, with the range checks; false when a value was refused (the view
    // has told the user).
    virtual bool ControlsToFields() = 0;
    virtual void FieldsToControls() = 0;

protected:
    ~IPageControls() = default;
};

class COptionPageModel : public CAutoPropPage {
public:
    COptionPageModel(int resourceId, std::string title);

    [[nodiscard]] int ResourceId() const { return resourceId_; }
    [[nodiscard]] const std::string& Title() const { return title_; }

    // The view, or null when it goes away. Without a view the fields are the controls.
    void AttachControls(IPageControls* controls) { controls_ = controls; }

    // The page's rules for marking itself modified.
    [[nodiscard]] virtual std::span<const ModifiedRule> ModifiedRules() const { return {}; }
    [[nodiscard]] bool MarksModified(int controlId, ControlChange change) const;

    // The page's remembering combo boxes, in the order of its controls.
    [[nodiscard]] virtual std::vector<HistoryBox> HistoryBoxes() { return {}; }

protected:
    bool ControlsToFields() override;
    void FieldsToControls() override;

private:
    int resourceId_;
    std::string title_;
    IPageControls* controls_ = nullptr;
};

} // namespace orvix::settings::options
