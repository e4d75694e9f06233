// Registration scripts: the registry keys and values an in-process server adds when it is
// registered, written as text, applied by registration and reversed by unregistration from
// the same text, so the two cannot drift apart.
//
//   HKCR                                   hive: HKCR, HKCU, HKLM or the long names
//   {
//       NoRemove CLSID                      kept on unregistration (its children are not)
//       {
//           ForceRemove '{...}' = s 'Text'  replaced whole on registration
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//           }
//       }
//   }
//
// A key is a bare word or 'quoted' ('' is a quote inside); `= s 'text'` or `= d 123` sets
// its default value; `val Name = ...` a named value. %NAME% is replaced by a variable's
// text and %% by a percent sign, in names and values alike.
//
// Unregistration removes a ForceRemove key with everything in it; a plain key loses the
// values the script gives it and its scripted subkeys, and goes itself when nothing else is
// left in it; a NoRemove key stays.
#pragma once

#include "platform/com/hresult.h"
#include "platform/registry/registry.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::com {

class RegistrationScript {
public:
    enum class Flag { Plain, NoRemove, ForceRemove };
    struct Value {
        std::string name; // empty: the key's default value
        platform::RegValue data;
    };
    struct Key {
        Flag flag = Flag::Plain;
        std::string name;
        std::vector<Value> values;
        std::vector<Key> subkeys;
    };
    struct HiveBlock {
        platform::Hive hive;
        std::vector<Key> keys;
    };

    // Parses the text with the variables filled in. False with a message naming the line.
    [[nodiscard]] bool Parse(std::string_view text,
                             const std::map<std::string, std::string>& variables,
                             std::string& error);

    const std::vector<HiveBlock>& hives() const { return hives_; }

    // S_OK, or E_FAIL when a key or value could not be written.
    HRESULT Register(platform::Registry& registry) const;
    // Always S_OK: what is not there is not missed.
    HRESULT Unregister(platform::Registry& registry) const;

private:
    std::vector<HiveBlock> hives_;
};

} // namespace orvix::com
