// The exported entry points of WWhizInterface2.mod.
#include "workspace_index.h"
#include "wwhiz_interface.h"

#include <memory>
#include <new>
#include <type_traits>

namespace {

// The static is constructed on the first call, and both entry points share it.
std::unique_ptr<orvix::wwhiz::WorkspaceIndex>& Instance() {
    static std::unique_ptr<orvix::wwhiz::WorkspaceIndex> instance;
    return instance;
}

} // namespace

extern "C" __attribute__((visibility("default"))) orvix::wwhiz::WWhizInterface*
WWhizInterfaceCreate(int sdkVersion, orvix::ide::IWorkspaceSource* source) {
    // A version mismatch or a missing source is refused before an existing instance is looked at.
    if (sdkVersion != orvix::wwhiz::kWWhizSdkVersion || !source) {
        return nullptr;
    }
    auto& instance = Instance();
    // While an instance exists, later calls return it and ignore their source argument.
    if (!instance) {
        instance.reset(new (std::nothrow) orvix::wwhiz::WorkspaceIndex(source));
    }
    return instance.get();
}

// Pointers handed out by WWhizInterfaceCreate dangle after this. Without an instance the call does
// nothing, and a later create starts afresh.
extern "C" __attribute__((visibility("default"))) void WWhizInterfaceDestroy() {
    Instance().reset();
}

// The definitions must keep the types the loader casts them to.
static_assert(
    std::is_same_v<decltype(&WWhizInterfaceCreate), orvix::wwhiz::WWhizInterfaceCreateFn>);
static_assert(
    std::is_same_v<decltype(&WWhizInterfaceDestroy), orvix::wwhiz::WWhizInterfaceDestroyFn>);
