// The Tag dialog's state and rules (dialog 182, group "Tag settings") in its three modes:
// create a tag, delete a tag, create a branch. The caption and the visible options follow
// the mode; OK requires a name, which becomes the newest remembered tag name. Owned by the
// tag builders; used on the UI thread.
#pragma once

#include "platform/dialog_host.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvix::dialogs {

enum class TagMode { CreateTag = 0, DeleteTag = 1, CreateBranch = 2 };

class CTagModel : public platform::DialogModel {
public:
    static constexpr int IDD = 182;
    static constexpr std::string_view kMissingNameText = "Please enter the tag name.";

    // Takes the remembered names from MRUTagName.
    CTagModel(TagMode mode, std::vector<std::string> files);

    [[nodiscard]] int ResourceId() const override { return IDD; }

    [[nodiscard]] TagMode Mode() const { return mode_; }
    // "Create Tag", "Delete Tag" or "Create Branch".
    [[nodiscard]] std::string_view Caption() const;
    [[nodiscard]] bool CheckUnmodifiedVisible() const { return mode_ != TagMode::DeleteTag; }
    [[nodiscard]] bool OverwriteVisible() const { return mode_ == TagMode::CreateTag; }

    std::vector<std::string> m_files; // listed for information, the first selected
    std::string m_tagName;
    bool m_checkUnmodified = false;
    bool m_overwrite = false;
    std::string m_nameHistory; // MRUTagName

    // OK: false (show kMissingNameText, focus the name) when the name is empty; else the
    // name becomes the newest entry of the list, which goes to MRUTagName, and the options
    // the mode hides are cleared.
    [[nodiscard]] bool OnOK();

private:
    TagMode mode_;
};

} // namespace orvix::dialogs
