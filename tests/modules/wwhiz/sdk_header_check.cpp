// Compiled with only the SDK folder on the include path: the header needs nothing else.
#include "wwhiz_interface.h"

namespace {

// A module's view: every operation can be implemented from the header alone.
[[maybe_unused]] int CountProjects(orvix::wwhiz::WWhizInterface& wwhiz) {
    wwhiz.RefreshFileList();
    return wwhiz.GetProjectList().GetCount();
}

} // namespace

extern "C" int orvix_wwhiz_sdk_header_check() {
    return orvix::wwhiz::kWWhizSdkVersion;
}
