// The binding core of an option page: page fields bound to settings variables, with Apply
// and Cancel. A page (the Qt option pages) derives from it and supplies the data exchange
// between its controls and its fields.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvix::settings {

class CAutoPropPage {
public:
    struct IntBinding {
        int* field;
        int* setting;
    };
    struct StringBinding {
        std::string* field;
        std::string* setting;
    };

    virtual ~CAutoPropPage() = default;

    // Binds fields to settings (from the page's constructor): each field takes its
    // setting's value, which is also kept as the initial value for Cancel.
    void BindInts(std::size_t count, const IntBinding* pairs);
    void BindInts(std::initializer_list<IntBinding> pairs) {
        BindInts(pairs.size(), pairs.begin());
    }
    void BindStrings(std::size_t count, const StringBinding* pairs);
    void BindStrings(std::initializer_list<StringBinding> pairs) {
        BindStrings(pairs.size(), pairs.begin());
    }

    // Takes the controls into the fields; when they are valid, every bound setting takes its
    // field's value (integers first, then strings) and the framework's apply runs, whose
    // result is returned. On invalid input nothing changes and the result is false.
    bool Apply();
    // Puts every field back to its initial value, shows it in the controls and applies it,
    // so the settings return to their values from binding time, even after an Apply.
    void Cancel();

protected:
    // Controls to fields, with validation (reporting to the user is the page's part).
    virtual bool ControlsToFields() { return true; }
    // Fields to controls.
    virtual void FieldsToControls() {}
    // What the framework does on Apply once the settings are taken over.
    virtual bool FrameworkApply() { return true; }

private:
    void StoreFields();

    struct BoundInt {
        IntBinding pair;
        int initial;
    };
    struct BoundString {
        StringBinding pair;
        std::string initial;
    };
    std::vector<BoundInt> ints_;
    std::vector<BoundString> strings_;
};

} // namespace orvix::settings
