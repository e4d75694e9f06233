/*
 * Holds a typed password and provides WipeText, whose volatile writes keep the compiler from
 * dropping the overwriting as dead stores before clear().
 */
#include "dialogs/models/cvs_password_model.h"

namespace orvix::dialogs {

void WipeText(std::string& text) {
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = '\0';
    text.clear();
}

CvsPasswordModel::~CvsPasswordModel() {
    WipeText(m_Password);
}

std::string CvsPasswordModel::TakePassword() {
    std::string password = std::move(m_Password);
    WipeText(m_Password);
    return password;
}

} // namespace orvix::dialogs
