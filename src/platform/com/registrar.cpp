/*
 * Turns the text of a registration script into a tree of hives, keys and values and plays that
 * tree against a registry. Parse runs the Parser, a recursive-descent reader whose tokens have
 * their variables already replaced, and keeps the tree in hives_. Register walks the tree from
 * parent to child, creating keys and writing values; Unregister walks the same tree but settles
 * children before their parent. Until a Parse has succeeded hives_ is empty, and both walks touch
 * no key.
 */
#include "platform/com/registrar.h"

#include "platform/path_style.h"

#include <cctype>
#include <charconv>

namespace orvix::com {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return platform::CompareNoCase(a, b) == 0;
}

// Names match in either case. An unknown name returns false and leaves hive untouched, so the
// caller must not use it then.
bool HiveFromName(std::string_view name, platform::Hive& hive) {
    if (EqualsNoCase(name, "HKCR") || EqualsNoCase(name, "HKEY_CLASSES_ROOT"))
        hive = platform::Hive::ClassesRoot;
    else if (EqualsNoCase(name, "HKCU") || EqualsNoCase(name, "HKEY_CURRENT_USER"))
        hive = platform::Hive::CurrentUser;
    else if (EqualsNoCase(name, "HKLM") || EqualsNoCase(name, "HKEY_LOCAL_MACHINE"))
        hive = platform::Hive::LocalMachine;
    else
        return false;
    return true;
}

struct Token {
    enum Kind { End, Word, Quoted, Open, Close, Equals } kind = End;
    std::string text;
    // Line on which the token starts, so an unterminated quote is reported where it opened.
    int line = 1;
};

// Works with one token of lookahead: the grammar methods are entered with tok_ on their first
// token and, on success, leave it on the token after their last. A method that returns false has
// set message_, which Run turns into the error text. Text and variables are not copied, so both
// must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, const std::map<std::string, std::string>& variables)
        : text_(text), variables_(variables) {}

    bool Run(std::vector<RegistrationScript::HiveBlock>& hives, std::string& error) {
        if (!Next())
            return Fail(error);
        while (tok_.kind != Token::End) {
            RegistrationScript::HiveBlock block;
            if (tok_.kind != Token::Word || !HiveFromName(tok_.text, block.hive)) {
                message_ = "expected a hive name";
                return Fail(error);
            }
            if (!Next() || !Expect(Token::Open) || !Keys(block.keys, false))
                return Fail(error);
            hives.push_back(std::move(block));
        }
        return true;
    }

private:
    bool Fail(std::string& error) {
        error = "line " + std::to_string(tok_.line) + ": " + message_;
        return false;
    }

    // Checks the current token, then steps past it. The message covers just the two kinds passed
    // in here, Open and Equals; another kind would need its own text.
    bool Expect(Token::Kind kind) {
        if (tok_.kind != kind) {
            message_ = kind == Token::Open ? "expected '{'" : "expected '='";
            return false;
        }
        return Next();
    }

    // Reads keys (and values when allowed) up to the closing brace.
    bool Keys(std::vector<RegistrationScript::Key>& keys, bool valuesAllowed,
              std::vector<RegistrationScript::Value>* values = nullptr) {
        // The brace that ends this loop belongs to this level, since a nested block consumes its
        // own in the recursive call.
        while (tok_.kind != Token::Close) {
            if (tok_.kind == Token::End) {
                message_ = "missing '}'";
                return false;
            }
            if (tok_.kind != Token::Word && tok_.kind != Token::Quoted) {
                message_ = "expected a key name";
                return false;
            }
            // An unquoted val starts a value, so a key of that name has to be written 'val'. The
            // values pointer is non-null whenever valuesAllowed is true; directly under a hive
            // there is no key to own a value.
            if (tok_.kind == Token::Word && EqualsNoCase(tok_.text, "val")) {
                if (!valuesAllowed) {
                    message_ = "a value outside a key";
                    return false;
                }
                RegistrationScript::Value value;
                if (!Next() || !Name(value.name) || !Expect(Token::Equals) || !Data(value.data))
                    return false;
                values->push_back(std::move(value));
                continue;
            }
            RegistrationScript::Key key;
            // The modifiers count as such only when unquoted; 'NoRemove' in quotes is an ordinary
            // key name.
            if (tok_.kind == Token::Word && EqualsNoCase(tok_.text, "NoRemove")) {
                key.flag = RegistrationScript::Flag::NoRemove;
                if (!Next())
                    return false;
            } else if (tok_.kind == Token::Word && EqualsNoCase(tok_.text, "ForceRemove")) {
                key.flag = RegistrationScript::Flag::ForceRemove;
                if (!Next())
                    return false;
            }
            if (!Name(key.name))
                return false;
            // Tested after variables are replaced, so a variable whose text contains a backslash
            // is refused here too. With one element per key, UnregisterKey can decide about each
            // level separately.
            if (key.name.empty() || key.name.find('\\') != std::string::npos) {
                message_ = "a key name must be one non-empty path element";
                return false;
            }
            if (tok_.kind == Token::Equals) {
                // The name stays empty, which marks the default value.
                RegistrationScript::Value value;
                if (!Next() || !Data(value.data))
                    return false;
                key.values.push_back(std::move(value));
            }
            if (tok_.kind == Token::Open) {
                // Values inside the block join this key's list after its default value; nested
                // keys go to its subkeys.
                if (!Next() || !Keys(key.subkeys, true, &key.values))
                    return false;
            }
            keys.push_back(std::move(key));
        }
        return Next();
    }

    bool Name(std::string& name) {
        if (tok_.kind != Token::Word && tok_.kind != Token::Quoted) {
            message_ = "expected a name";
            return false;
        }
        name = tok_.text;
        return Next();
    }

    bool Data(platform::RegValue& data) {
        if (tok_.kind == Token::Word && EqualsNoCase(tok_.text, "s")) {
            if (!Next())
                return false;
            if (tok_.kind != Token::Quoted) {
                message_ = "expected a quoted text after 's'";
                return false;
            }
            data = platform::RegValue::String(tok_.text);
            return Next();
        }
        if (tok_.kind == Token::Word && EqualsNoCase(tok_.text, "d")) {
            if (!Next())
                return false;
            if (tok_.kind != Token::Word && tok_.kind != Token::Quoted) {
                message_ = "expected a number after 'd'";
                return false;
            }
            // The whole text must be plain decimal digits that fit 32 bits: 42 passes, while -1,
            // 0x10 and 4294967296 are refused.
            std::uint32_t v = 0;
            const std::string& t = tok_.text;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (ec != std::errc() || end != t.data() + t.size()) {
                message_ = "bad number '" + t + "'";
                return false;
            }
            data = platform::RegValue::Dword(v);
            return Next();
        }
        message_ = "expected 's' or 'd'";
        return false;
    }

    // Replaces %NAME% and %%.
    bool Expand(std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                out += text[i];
                continue;
            }
            // With MODULE set to C:\a.dll, %MODULE%,1 becomes C:\a.dll,1. The pair %% has an empty
            // name between its signs and gives one percent sign.
            std::size_t close = text.find('%', i + 1);
            if (close == std::string::npos) {
                message_ = "unterminated variable in '" + text + "'";
                return false;
            }
            std::string name = text.substr(i + 1, close - i - 1);
            if (name.empty()) {
                out += '%';
            } else {
                auto it = variables_.find(name);
                if (it == variables_.end()) {
                    message_ = "unknown variable %" + name + "%";
                    return false;
                }
                out += it->second;
            }
            // Resumes after the closing sign, so inserted text is not scanned again and may itself
            // contain percent signs.
            i = close;
        }
        text = std::move(out);
        return true;
    }

    // Moves tok_ to the next token; the end of the text is a successful End token. Variables are
    // replaced once the token's bounds are known, so braces, quotes or blanks in a variable's text
    // cannot change the structure of the script.
    bool Next() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n')
                ++line_;
            if (!std::isspace(static_cast<unsigned char>(c)))
                break;
            ++pos_;
        }
        tok_ = Token{};
        tok_.line = line_;
        if (pos_ >= text_.size())
            return true;
        char c = text_[pos_];
        if (c == '{' || c == '}' || c == '=') {
            tok_.kind = c == '{' ? Token::Open : c == '}' ? Token::Close : Token::Equals;
            ++pos_;
            return true;
        }
        if (c == '\'') {
            tok_.kind = Token::Quoted;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size()) {
                    message_ = "unterminated quoted text";
                    return false;
                }
                char q = text_[pos_++];
                // Quoted text may span lines; counting them here keeps later line numbers right.
                if (q == '\n')
                    ++line_;
                if (q == '\'') {
                    if (pos_ < text_.size() && text_[pos_] == '\'') {
                        tok_.text += '\'';
                        ++pos_;
                        continue;
                    }
                    break;
                }
                tok_.text += q;
            }
            return Expand(tok_.text);
        }
        // The first character is known not to be a blank, brace, equals sign or quote, so the loop
        // consumes at least one and the parser advances.
        tok_.kind = Token::Word;
        while (pos_ < text_.size()) {
            char w = text_[pos_];
            if (std::isspace(static_cast<unsigned char>(w)) || w == '{' || w == '}' || w == '=' ||
                w == '\'')
                break;
            tok_.text += w;
            ++pos_;
        }
        return Expand(tok_.text);
    }

    std::string_view text_;
    const std::map<std::string, std::string>& variables_;
    std::size_t pos_ = 0;
    int line_ = 1;
    Token tok_;
    std::string message_;
};

std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "\\" + name;
}

bool RegisterKey(platform::Registry& registry, platform::Hive hive, const std::string& parent,
                 const RegistrationScript::Key& key) {
    const std::string path = Join(parent, key.name);
    bool ok = true;
    // Clears what an earlier registration left before the key is created afresh; the result does
    // not count towards ok.
    if (key.flag == RegistrationScript::Flag::ForceRemove)
        registry.DeleteKeyTree(hive, path);
    // The call stands to the left of && so that it runs even after an earlier failure: one key or
    // value that cannot be written does not stop the rest.
    ok = registry.CreateKey(hive, path) && ok;
    for (const auto& value : key.values)
        ok = registry.SetValue(hive, path, value.name, value.data) && ok;
    for (const auto& sub : key.subkeys)
        ok = RegisterKey(registry, hive, path, sub) && ok;
    return ok;
}

void UnregisterKey(platform::Registry& registry, platform::Hive hive, const std::string& parent,
                   const RegistrationScript::Key& key) {
    const std::string path = Join(parent, key.name);
    // Nothing can exist below a missing key, so the branch ends here.
    if (!registry.KeyExists(hive, path))
        return;
    if (key.flag == RegistrationScript::Flag::ForceRemove) {
        registry.DeleteKeyTree(hive, path);
        return;
    }
    // Subkeys come before the decision about this key, because a child still present would be
    // listed below and keep its parent alive. They also come before the NoRemove test, so the
    // children of a kept key are still processed.
    for (const auto& sub : key.subkeys)
        UnregisterKey(registry, hive, path, sub);
    // A kept key also keeps the values the script gave it.
    if (key.flag == RegistrationScript::Flag::NoRemove)
        return;
    for (const auto& value : key.values)
        registry.DeleteValue(hive, path, value.name);
    // Whatever somebody else put into the key keeps it alive.
    if (registry.EnumSubkeys(hive, path).empty() && registry.EnumValues(hive, path).empty())
        registry.DeleteKeyTree(hive, path);
}

} // namespace

bool RegistrationScript::Parse(std::string_view text,
                               const std::map<std::string, std::string>& variables,
                               std::string& error) {
    // Filled locally so that a failed parse leaves the result of an earlier one in hives_ intact.
    std::vector<HiveBlock> hives;
    Parser parser(text, variables);
    if (!parser.Run(hives, error))
        return false;
    hives_ = std::move(hives);
    return true;
}

HRESULT RegistrationScript::Register(platform::Registry& registry) const {
    bool ok = true;
    // Declared ahead of the loops so that it spans the whole walk.
    platform::Registry::Batch batch(registry);
    for (const auto& block : hives_)
        for (const auto& key : block.keys)
            ok = RegisterKey(registry, block.hive, {}, key) && ok;
    return ok ? S_OK : E_FAIL;
}

HRESULT RegistrationScript::Unregister(platform::Registry& registry) const {
    platform::Registry::Batch batch(registry);
    for (const auto& block : hives_)
        for (const auto& key : block.keys)
            UnregisterKey(registry, block.hive, {}, key);
    return S_OK;
}

} // namespace orvix::com
