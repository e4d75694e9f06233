// The integration manager: the one object through which the add-in talks to partner
// add-ins (Visual Assist, WndTabs, Workspace Whiz) over AIC. It flashes Visual Assist's
// margin after a run, asks WndTabs to refresh its tabs and lists the partners it finds.
// Every partner is looked up again on each call; with no AIC library none is found.
#pragma once

#include "integration/aic_exports.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvix {

// An integration with a display text; names the add-in's own AIC identity.
class CIntegrationBase {
public:
    virtual ~CIntegrationBase() = default;
    virtual std::string GetOwnAicName() const = 0;
    const std::string& GetDisplayText() const { return displayText_; }

protected:
    std::string displayText_;
};

class CAddinIntegration : public CIntegrationBase {
public:
    explicit CAddinIntegration(std::string ownAicName) : ownAicName_(std::move(ownAicName)) {}
    std::string GetOwnAicName() const override { return ownAicName_; }

private:
    std::string ownAicName_;
};

// One partner add-in, known by its AIC name.
class CInterfaceBase {
public:
    explicit CInterfaceBase(std::string name) : name_(std::move(name)) {}
    virtual ~CInterfaceBase() = default;
    virtual bool IsPresent() const;
    // The partner's version text; empty when it is not found or gives none.
    virtual std::string GetVersionString() const;
    const std::string& GetName() const { return name_; }

protected:
    AICHandle Lookup() const;

private:
    std::string name_;
};

class CVAInterface : public CInterfaceBase {
public:
    CVAInterface() : CInterfaceBase("VisualAssist") {}
    // Sends "FlashMargin <colour in hex> <ms>"; the send's result.
    int FlashMargin(unsigned colour, int milliseconds) const;
};

class CWTInterface : public CInterfaceBase {
public:
    CWTInterface() : CInterfaceBase("WndTabs") {}
    // -1 without the partner; otherwise the result of sending "Force_Tab_Update".
    int ForceTabUpdate() const;
};

class CWWInterface : public CInterfaceBase {
public:
    CWWInterface() : CInterfaceBase("WorkspaceWhiz") {}
};

class CAICIntegrationManager : public CAddinIntegration {
public:
    CAICIntegrationManager() : CAddinIntegration("Orvix") {}

    int FlashMargin(unsigned colour, int milliseconds);
    int ForceTabUpdate();
    // Unregisters the add-in's own AIC name.
    void Disconnect();

    const CVAInterface& VisualAssist() const { return visualAssist_; }
    const CWTInterface& WndTabs() const { return wndTabs_; }
    const CWWInterface& WorkspaceWhiz() const { return workspaceWhiz_; }
    // The three partners in the order the AIC Integration dialog lists them: Visual Assist,
    // WndTabs, Workspace Whiz.
    [[nodiscard]] std::vector<const CInterfaceBase*> Partners() const {
        return {&visualAssist_, &wndTabs_, &workspaceWhiz_};
    }

    // Lets tests watch the manager's operations: called with "FlashMargin ff 500",
    // "ForceTabUpdate" or "Disconnect", on the caller's thread. Null removes the hook.
    using TestHook = std::function<void(std::string_view operation)>;
    static void SetTestHook(TestHook hook);

private:
    static void Notify(std::string_view operation);

    CVAInterface visualAssist_;
    CWTInterface wndTabs_;
    CWWInterface workspaceWhiz_;
};

// The process-wide manager; it lives as long as the module.
CAICIntegrationManager& IntegrationManager();

} // namespace orvix
