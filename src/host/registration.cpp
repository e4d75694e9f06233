/*
 * Registers the module by applying two scripts to the default registry, and unregisters it by
 * reversing them. Both directions load the scripts through LoadScripts, which fills in the
 * module's path, so COrvixApp must already know it. Unregistering also asks a running host to drop
 * the commands and the toolbar.
 */
#include "host/registration.h"

#include "host/command_table.h"
#include "host/orvix_app.h"
#include "platform/com/registrar.h"
#include "platform/ide/host_channel.h"
#include "platform/registry/registry.h"
#include "resources/string_table.h"

#include <vector>

namespace orvix {

namespace {
// Both scripts, in the order registration applies them.
bool LoadScripts(std::vector<com::RegistrationScript>& scripts) {
    ModuleVariables vars = VariablesFor(COrvixApp::Instance().ModulePath());
    const std::map<std::string, std::string> variables = {{"MODULE", vars.module},
                                                          {"MODULE_PATH", vars.modulePath}};
    for (int id : {resources::IDR_CONNECT, resources::IDR_TYPELIB}) {
        com::RegistrationScript script;
        std::string error;
        // One script that does not parse fails the whole load. The vector may then already hold
        // the first script, so callers use it only after a true result.
        if (!script.Parse(resources::LoadScriptResource(id), variables, error))
            return false;
        scripts.push_back(std::move(script));
    }
    return true;
}
} // namespace

ModuleVariables VariablesFor(const std::string& modulePath) {
    ModuleVariables vars;
    vars.module = modulePath;
    std::size_t slash = modulePath.rfind('/');
    // "/opt/orvix/a.so" gives "/opt/orvix"; a path without a slash gives an empty folder.
    vars.modulePath = slash == std::string::npos ? std::string() : modulePath.substr(0, slash);
    return vars;
}

com::HRESULT RegisterServer() {
    std::vector<com::RegistrationScript> scripts;
    if (COrvixApp::Instance().ModulePath().empty() || !LoadScripts(scripts))
        return com::E_FAIL;
    platform::Registry& registry = platform::Registry::Default();
    com::HRESULT result = com::S_OK;
    // A failing script does not stop the next one, and keys already written stay; the failure
    // shows only in the result.
    for (const auto& script : scripts)
        if (com::Failed(script.Register(registry)))
            result = com::E_FAIL;
    return result;
}

com::HRESULT UnregisterServer() {
    std::vector<com::RegistrationScript> scripts;
    // If the scripts cannot be loaded, the keys are left alone but the host is still asked.
    if (LoadScripts(scripts)) {
        platform::Registry& registry = platform::Registry::Default();
        for (const auto& script : scripts)
            (void)script.Unregister(registry);
    }
    // A running host loses the add-in's commands and toolbar too, when one is reachable.
    std::vector<std::string> requests;
    for (std::size_t i = 0; i < CommandCount(); ++i)
        requests.push_back("delete-command " + FullCommandName(CommandAt(i)));
    requests.push_back("delete-bar Orvix");
    std::vector<ide::HostReply> replies;
    std::string error;
    (void)ide::SendHostRequests(requests, replies, error);
    return com::S_OK;
}

} // namespace orvix
