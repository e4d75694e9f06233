/*
 * Copies what the prompt needs out of the request, holds the typed password until TakePassword
 * moves it to the caller, and wipes what is still held on destruction.
 */
#include "dialogs/models/cvs_password_model.h"

namespace orvix::dialogs {

void WipeText(std::string& text) {
    // Writing through volatile keeps the compiler from dropping the zeros as dead stores. The loop
    // must precede clear(), after which size() is 0.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = '\0';
    text.clear();
}

CvsPasswordModel::CvsPasswordModel(const platform::PasswordRequest& request)
    : m_PromptText(request.name), m_ClientPrompt(request.clientPrompt),
      m_Cvsroot(request.cvsroot), m_Refused(request.refused) {}

CvsPasswordModel::~CvsPasswordModel() {
    WipeText(m_Password);
}

std::string CvsPasswordModel::TakePassword() {
    std::string password = std::move(m_Password);
    WipeText(m_Password);
    return password;
}

std::string CvsPasswordModel::DetailText() const {
    platform::PasswordRequest request;
    request.clientPrompt = m_ClientPrompt;
    request.cvsroot = m_Cvsroot;
    request.refused = m_Refused;
    return platform::PasswordRequestDetails(request);
}

} // namespace orvix::dialogs
