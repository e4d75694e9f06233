// The automation objects a host gives its add-ins: the application object (IDTE2) and
// everything reachable from it, all over one IdeModel.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/ide/automation.h"

#include <functional>
#include <memory>
#include <string>

namespace orvix::platform {
class IPrompts;
}

namespace orvix::hosting {

class IdeModel;

// Runs a named command that is not built in ("ProgID.Name"); the host routes it to the
// add-in that owns it. Returns S_OK when it ran.
using CommandRouter = std::function<com::HRESULT(const std::string& name, const std::string& args)>;

struct DteParts {
    std::shared_ptr<IdeModel> model;
    platform::IPrompts* prompts = nullptr;
    CommandRouter router;
};

com::ComPtr<ide::IDTE2> CreateApplicationObject(DteParts parts);
// The add-in object the host passes to OnConnection.
com::ComPtr<ide::IAddIn> CreateAddInObject(const std::string& progId, const std::string& name);
// Drops the application object's router (the host goes away before the add-ins' references).
void DetachRouter(ide::IDTE2* application);

} // namespace orvix::hosting
