#include "dialogs/dialog_catalog.h"

#include "dialogs/aic_integration.h"
#include "dialogs/cvs_password.h"
#include "dialogs/wwhiz_interface_info.h"
#include "wincvs/ui/sessions_dialog.h"

#include <algorithm>
#include <map>

namespace orvix::dialogs {

namespace {
// The models live in a base constructed before the view that shows them; each preview
// opens the dialog's initialisation without running it.
struct PasswordSample {
    explicit PasswordSample(const platform::PasswordRequest& request) : passwordModel(request) {}
    CvsPasswordModel passwordModel;
};
class PreviewPassword final : private PasswordSample, public CCvsPassword {
public:
    explicit PreviewPassword(const platform::PasswordRequest& request)
        : PasswordSample(request), CCvsPassword(passwordModel) {
        OnInitDialog();
    }
};
struct AicSample {
    AicIntegrationModel aicModel{std::span<const CInterfaceBase* const>{}};
};
class PreviewAic final : private AicSample, public CAICIntegrationDlg {
public:
    PreviewAic() : CAICIntegrationDlg(aicModel) { OnInitDialog(); }
};
struct WWhizSample {
    WWhizInfoModel wwhizModel{std::string()};
};
class PreviewWWhiz final : private WWhizSample, public CWWhizInterfaceInfo {
public:
    PreviewWWhiz() : CWWhizInterfaceInfo(wwhizModel) { OnInitDialog(); }
};

struct SessionsSample {
    CWinCvsSessionsModel sessionsModel{std::vector<std::string>{
        "/home/user/work/src/main.c", "\"/home/user/work/docs/read me.txt\"", ""}};
};
class PreviewSessions final : private SessionsSample, public wincvs_ui::CWinCvsSessions {
public:
    PreviewSessions() : CWinCvsSessions(sessionsModel) { OnInitDialog(); }
};

// Filled by static objects of the view libraries before main runs; read afterwards.
std::map<int, DialogPreviewFactory>& RegisteredPreviews() {
    // Created on the first call, so a registration object in another translation unit can use the
    // map whatever the order of static initialisation.
    static std::map<int, DialogPreviewFactory> previews;
    return previews;
}
} // namespace

DialogPreviewRegistration::DialogPreviewRegistration(int id, DialogPreviewFactory factory) {
    // A later registration for the same id replaces the earlier one.
    RegisteredPreviews()[id] = factory;
}

std::vector<int> PreviewDialogIds() {
    std::vector<int> ids = {CAICIntegrationDlg::IDD, CCvsPassword::IDD,
                            CWWhizInterfaceInfo::IDD, CWinCvsSessionsModel::IDD};
    for (const auto& [id, factory] : RegisteredPreviews())
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::unique_ptr<QDialog> CreatePreviewDialog(int id) {
    if (const auto found = RegisteredPreviews().find(id); found != RegisteredPreviews().end())
        return found->second();
    switch (id) {
    case CAICIntegrationDlg::IDD:
        return std::make_unique<PreviewAic>();
    case CCvsPassword::IDD: {
        platform::PasswordRequest request;
        request.name = "CVS_GETPASS";
        return std::make_unique<PreviewPassword>(request);
    }
    case CWWhizInterfaceInfo::IDD:
        return std::make_unique<PreviewWWhiz>();
    case CWinCvsSessionsModel::IDD:
        return std::make_unique<PreviewSessions>();
    default:
        return nullptr;
    }
}

std::unique_ptr<QDialog> CreatePasswordPreview(const platform::PasswordRequest& request) {
    return std::make_unique<PreviewPassword>(request);
}

} // namespace orvix::dialogs
