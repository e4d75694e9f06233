// The module's string table: the texts its code shows, looked up by resource id.
#pragma once

#include <string_view>

namespace orvix::resources {

// Resource ids of the registration scripts.
inline constexpr int IDR_CONNECT = 393;
inline constexpr int IDR_TYPELIB = 394;
// The question asked when the add-in's toolbar exists but is empty.
inline constexpr int IDS_TOOLBAR_MISSING = 428;

// The text of a string resource; empty for an unknown id.
std::string_view LoadStringResource(int id);

// A registration script's text; empty for an unknown id.
std::string_view LoadScriptResource(int id);

} // namespace orvix::resources
