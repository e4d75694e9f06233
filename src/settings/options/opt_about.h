// The "About" page (dialog 176): the version of this build, the project's links, and the
// buttons that open the information dialogs (bug reports, contacts, license, credits,
// acknowledgments) and the "AIC Integration" dialog. It edits no setting.
#pragma once

#include "settings/options/option_page_model.h"

#include <functional>
#include <string>
#include <vector>

namespace orvix::settings::options {

struct Link {
    std::string text;
    std::string url;
};

// The contents of one information dialog.
struct InfoDialogText {
    int resourceId;
    std::string caption;
    std::string text; // paragraphs separated by an empty line
    std::vector<Link> links;
};

class COptAbout final : public COptionPageModel {
public:
    static constexpr int IDD = 176;
    static constexpr int IDC_VERSION = 1199;
    static constexpr int IDC_BUG_REPORTS = 1201;
    static constexpr int IDC_CONTACTS = 1202;
    static constexpr int IDC_LICENSE = 1203;
    static constexpr int IDC_CREDITS = 1204;
    static constexpr int IDC_ACKNOWLEDGMENTS = 1205;
    static constexpr int IDC_AIC = 1206;
    static constexpr int IDC_HOME_LINK = 1207;
    static constexpr int IDC_BUGS_LINK = 1208;

    // The information dialogs, by resource id.
    static constexpr int IDD_BUG_REPORTS = 190;
    static constexpr int IDD_CONTACTS = 191;
    static constexpr int IDD_LICENSE = 192;
    static constexpr int IDD_CREDITS = 193;
    static constexpr int IDD_ACKNOWLEDGMENTS = 194;

    // Shows the "AIC Integration" dialog with the partners present now.
    using AicOpener = std::function<void()>;

    explicit COptAbout(AicOpener openAic = {});

    // "Orvix 0.1.0", from the build.
    [[nodiscard]] static std::string VersionText();
    // The project's home page and its bug tracker.
    [[nodiscard]] static std::vector<Link> ProjectLinks();
    // The information dialog a button opens; null for another control.
    [[nodiscard]] static const InfoDialogText* InfoDialogFor(int buttonId);
    [[nodiscard]] static const std::vector<InfoDialogText>& InfoDialogs();

    // "A&IC Integration..." works only with an opener (the add-in gives one).
    [[nodiscard]] bool CanOpenAic() const { return bool(openAic_); }
    void OpenAicIntegration() const;

private:
    AicOpener openAic_;
};

} // namespace orvix::settings::options
