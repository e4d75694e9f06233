// REGEDIT4 text of key trees: export, and import that checks the whole text before it
// writes anything.
#include "platform/registry/registry.h"

#include "platform/hex_digit.h"
#include "platform/registry/registry_impl.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace orvix::platform {

namespace {

// Export writes this as the first line, and import demands exactly the same letters on the first
// non-blank line once spaces and tabs around it are gone.
constexpr const char* kHeader = "REGEDIT4";

// Puts a backslash before each backslash and quote, the two escapes ParseQuoted takes back: C:\a
// becomes C:\\a. Control characters pass through unchanged, so ValueLine asks NeedsHex about a
// value's text before it quotes it.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// Text that cannot stand between quotes on one line, or that holds any other control
// character (the remembered lists' separator, say), is written as hex(1) bytes, ending with
// the terminating zero as regedit writes it, so that the file shows it and reads it back.
bool NeedsHex(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of UTF-8 text above 0x7F would be negative and count as
        // below 0x20; as unsigned values they stay in readable quoted text.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// Appends the bytes to line and moves each full line to out, so the unfinished last line stays in
// line and the caller must write out first, then line. The text "A" and a line feed gives
// 41,0a,00.
void AppendHexBytes(std::string& line, const std::string& bytes, std::string& out) {
    std::string data = bytes;
    data += '\0';
    for (std::size_t i = 0; i < data.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(data[i]));
        line += hex;
        if (i + 1 < data.size()) {
            line += ',';
            // The length is tested only after a comma, so a line breaks between bytes and a
            // backslash is never left without a following line. A continuation starts with two
            // spaces and takes 25 bytes: 2 + 25 * 3 = 77, the first length above 76. Import trims
            // the two spaces again.
            if (line.size() > 76) {
                out += line + "\\\n";
                line = "  ";
            }
        }
    }
}

// An empty name is the key's default value, written as @ without quotes. The result may span
// several lines, but only for hex data.
std::string ValueLine(const std::string& name, const RegValue& value) {
    std::string line = name.empty() ? "@=" : "\"" + Escape(name) + "\"=";
    std::string out;
    if (value.type == RegValueType::Dword) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<unsigned>(value.dword));
        line += hex;
    } else if (NeedsHex(value.text)) {
        line += "hex(1):";
        AppendHexBytes(line, value.text, out);
    } else {
        line += "\"" + Escape(value.text) + "\"";
    }
    return out + line + "\n";
}

// Testing key rather than an index for the separator works because SplitKeyPath yields no empty
// parts.
std::string JoinKey(const std::vector<std::string>& parts) {
    std::string key;
    for (const auto& part : parts)
        key += (key.empty() ? "" : "\\") + part;
    return key;
}

// Splits "HKEY_CURRENT_USER\Software\X" into its hive and key path.
bool ParseFullKey(const std::string& fullKey, Hive& hive, std::string& key) {
    std::size_t slash = fullKey.find('\\');
    if (!ParseHiveName(fullKey.substr(0, slash), hive))
        return false;
    key = slash == std::string::npos ? std::string() : JoinKey(SplitKeyPath(fullKey.substr(slash)));
    return true;
}

// ---- Import parsing ----

struct ImportOp {
    // One parsed line, kept in the order of the text. The key operations leave name and value
    // empty, and DeleteValue leaves value unused.
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
    Hive hive;
    std::string key;
    std::string name;
    RegValue value;
};

struct SyntaxError {
    // Counted from one, as an editor shows it; ImportText puts it in front of the message.
    std::size_t line;
    std::string message;
};

std::string Trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Only the text is folded to lower case, and only for ASCII letters, so prefix must be given in
// lower case.
bool StartsWithNoCase(const std::string& text, std::size_t pos, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (pos + i >= text.size())
            return false;
        char a = text[pos + i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i])
            return false;
    }
    return true;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(const std::string& text, std::size_t& pos, std::string& out, std::string& error) {
    ++pos;
    out.clear();
    while (pos < text.size()) {
        char c = text[pos++];
        if (c == '"')
            return true;
        if (c == '\\') {
            // A backslash as the very last character has nothing to escape, so it is reported as a
            // missing closing quote.
            if (pos >= text.size())
                break;
            char next = text[pos++];
            // Other escapes are refused rather than guessed at: a path typed as "C:\new" stops the
            // import instead of losing its backslash.
            if (next != '\\' && next != '"') {
                error = std::string("unknown escape \"\\") + next +
                        "\" (only \\\\ and \\\" are allowed)";
                return false;
            }
            c = next;
        }
        out += c;
    }
    error = "missing closing quote";
    return false;
}

// pos may equal the length of the text, which counts as nothing left.
bool OnlySpaceAfter(const std::string& text, std::size_t pos) {
    return text.find_first_not_of(" \t", pos) == std::string::npos;
}

// Parses the data after "=": a quoted text, dword:, hex(1): or "-" for a deletion.
bool ParseData(const std::string& text, std::size_t pos, ImportOp& op, std::string& error) {
    pos = text.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) {
        error = "missing value after \"=\"";
        return false;
    }
    if (text[pos] == '-') {
        if (!OnlySpaceAfter(text, pos + 1)) {
            error = "unexpected text after \"-\"";
            return false;
        }
        op.kind = ImportOp::DeleteValue;
        return true;
    }
    op.kind = ImportOp::SetValue;
    if (text[pos] == '"') {
        std::string value;
        if (!ParseQuoted(text, pos, value, error))
            return false;
        if (!OnlySpaceAfter(text, pos)) {
            error = "unexpected text after the closing quote";
            return false;
        }
        op.value = RegValue::String(std::move(value));
        return true;
    }
    if (StartsWithNoCase(text, pos, "dword:")) {
        pos += 6;
        std::uint32_t number = 0;
        std::size_t digits = 0;
        // Stops at the first character that is not a hexadecimal digit: 1F gives 1 * 16 + 15 = 31.
        // With more than eight digits number wraps around, but the digit count then rejects the
        // value. A stray letter such as the g in 1g is caught by OnlySpaceAfter.
        for (; pos < text.size() && HexDigit(text[pos]) >= 0; ++pos, ++digits)
            number = number * 16 + static_cast<std::uint32_t>(HexDigit(text[pos]));
        if (digits == 0 || digits > 8 || !OnlySpaceAfter(text, pos)) {
            error = "a dword needs one to eight hexadecimal digits";
            return false;
        }
        op.value = RegValue::Dword(number);
        return true;
    }
    if (StartsWithNoCase(text, pos, "hex(1):")) {
        pos += 7;
        std::string bytes;
        while (true) {
            // Ending here accepts both empty data, which gives an empty string, and a comma after
            // the last byte.
            pos = text.find_first_not_of(" \t", pos);
            if (pos == std::string::npos)
                break;
            // The second digit is looked at only when it exists and the first is valid, so a lone
            // digit at the end is an error and not a read past the text.
            int high = pos + 1 < text.size() ? HexDigit(text[pos]) : -1;
            int low = high >= 0 ? HexDigit(text[pos + 1]) : -1;
            if (low < 0) {
                error = "hex(1) data must be two-digit hexadecimal bytes separated by commas";
                return false;
            }
            bytes += static_cast<char>(high * 16 + low);
            pos = text.find_first_not_of(" \t", pos + 2);
            if (pos == std::string::npos)
                break;
            if (text[pos] != ',') {
                error = "hex(1) data must be two-digit hexadecimal bytes separated by commas";
                return false;
            }
            ++pos;
        }
        // Takes off the single zero that AppendHexBytes adds, so 41,0a,00 reads back as the two
        // bytes 41 0a. Data without a final zero is accepted as it is.
        if (!bytes.empty() && bytes.back() == '\0')
            bytes.pop_back();
        op.value = RegValue::String(std::move(bytes));
        return true;
    }
    error = "unsupported value (expected \"text\", dword:, hex(1): or -)";
    return false;
}

bool ParseImport(const std::string& input, std::vector<ImportOp>& ops, SyntaxError& failure) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0)
        lines[0].erase(0, 3);

    std::size_t index = 0;
    while (index < lines.size() && Trim(lines[index]).empty())
        ++index;
    if (index == lines.size() || Trim(lines[index]) != kHeader) {
        failure = {index < lines.size() ? index + 1 : 1, "the text must begin with REGEDIT4"};
        return false;
    }

    bool haveKey = false;
    Hive hive = Hive::CurrentUser;
    std::string key;
    for (++index; index < lines.size(); ++index) {
        const std::size_t lineNumber = index + 1;
        std::string line = Trim(lines[index]);
        if (line.empty() || line[0] == ';')
            continue;
        auto fail = [&](std::string message) {
            failure = {lineNumber, std::move(message)};
            return false;
        };
        if (line[0] == '[') {
            if (line.back() != ']')
                return fail("a key line must end with \"]\"");
            std::string inside = line.substr(1, line.size() - 2);
            bool remove = !inside.empty() && inside[0] == '-';
            if (remove)
                inside.erase(0, 1);
            if (!ParseFullKey(inside, hive, key))
                return fail("unknown hive in \"" + inside +
                            "\" (expected HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or "
                            "HKEY_LOCAL_MACHINE)");
            if (const std::size_t depth = SplitKeyPath(key).size(); depth > kMaxKeyDepth)
                return fail("the key is " + std::to_string(depth) +
                            " levels deep; keys may be at most " + std::to_string(kMaxKeyDepth) +
                            " levels deep");
            if (remove) {
                if (key.empty())
                    return fail("a hive cannot be deleted");
                ops.push_back({ImportOp::DeleteKey, hive, key, {}, {}});
                haveKey = false;
            } else {
                ops.push_back({ImportOp::CreateKey, hive, key, {}, {}});
                haveKey = true;
            }
            continue;
        }
        if (line[0] != '"' && line[0] != '@')
            return fail("expected [key], \"name\"=value, @=value or a ; comment");
        if (!haveKey)
            return fail("a value must follow a [key] line");
        // Continued lines (ending in a backslash) belong to hex data.
        while (line.back() == '\\' && index + 1 < lines.size() &&
               line.find("=hex") != std::string::npos) {
            line.pop_back();
            line += Trim(lines[++index]);
        }
        ImportOp op{ImportOp::SetValue, hive, key, {}, {}};
        std::size_t pos = 0;
        std::string error;
        if (line[0] == '@') {
            pos = 1;
        } else if (!ParseQuoted(line, pos, op.name, error)) {
            return fail("value name: " + error);
        }
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos || line[pos] != '=')
            return fail("expected \"=\" after the value name");
        if (!ParseData(line, pos + 1, op, error))
            return fail(error);
        ops.push_back(std::move(op));
    }
    return true;
}

} // namespace

// Drops the error: an unknown hive or a missing key gives the header alone, the same text as an
// empty registry. Callers that must tell these apart use the other overload.
std::string Registry::ExportText(const std::string& fullKey) {
    std::string text, error;
    if (!ExportText(fullKey, text, error))
        return std::string(kHeader) + "\n";
    return text;
}

bool Registry::ExportText(const std::string& fullKey, std::string& text, std::string& error) {
    // One read transaction, so that the text is one consistent state of the file.
    ReadSnapshot snapshot(*this);
    text = std::string(kHeader) + "\n";

    // Walked by key id: each key is read once. A key deeper than the limit (only another
    // program can have made one) ends the export: its text would grow with the square of
    // the depth.
    bool ok = true;
    auto exportTree = [&](auto& self, std::int64_t id, const std::string& shown, bool section,
                          std::size_t depth) -> void {
        if (!ok)
            return;
        if (depth > kMaxKeyDepth) {
            constexpr std::size_t kShown = 160;
            error = "the registry holds a key more than " + std::to_string(kMaxKeyDepth) +
                    " levels deep (" +
                    (shown.size() > kShown ? shown.substr(0, kShown) + "..." : shown) +
                    "); delete it with a [-KEY] line in an import";
            ok = false;
            return;
        }
        auto values = impl_->ValuesOf(id);
        if (section || !values.empty()) {
            text += "\n[" + shown + "]\n";
            for (const auto& [name, value] : values)
                text += ValueLine(name, value);
        }
        for (const auto& [subId, sub] : impl_->SubkeysOf(id))
            self(self, subId, shown + "\\" + sub, true, depth + 1);
    };

    std::string trimmed = Trim(fullKey);
    if (trimmed.empty()) {
        for (Hive hive : {Hive::ClassesRoot, Hive::CurrentUser, Hive::LocalMachine})
            exportTree(exportTree, impl_->FindKey(hive, ""), HiveName(hive), false, 0);
    } else {
        Hive hive;
        std::string key;
        if (!ParseFullKey(trimmed, hive, key)) {
            error = "unknown hive in \"" + trimmed + "\"";
            ok = false;
        } else if (!KeyExists(hive, key)) {
            error = "the key \"" + trimmed + "\" does not exist";
            ok = false;
        } else {
            std::string shown = std::string(HiveName(hive)) + (key.empty() ? "" : "\\" + key);
            exportTree(exportTree, impl_->FindKey(hive, key), shown, !key.empty(),
                       SplitKeyPath(key).size());
        }
    }
    return ok;
}

bool Registry::ImportText(const std::string& text, std::string& error) {
    std::vector<ImportOp> ops;
    SyntaxError failure;
    // Returning before the batch begins means a syntax error on the last line leaves the registry
    // as untouched as one on the first.
    if (!ParseImport(text, ops, failure)) {
        error = "line " + std::to_string(failure.line) + ": " + failure.message;
        return false;
    }
    Batch batch(*this);
    // The order of the text matters: [-key] followed by [key] and its values replaces the whole
    // tree instead of merging into it.
    for (const ImportOp& op : ops) {
        switch (op.kind) {
        case ImportOp::CreateKey:
            // An empty key is the hive root, which the schema has already created.
            if (!op.key.empty())
                CreateKey(op.hive, op.key);
            break;
        case ImportOp::DeleteKey:
            DeleteKeyTree(op.hive, op.key);
            break;
        case ImportOp::SetValue:
            // Results are not checked one by one: Impl::Write marks the batch as failed at the
            // first failing step and refuses later writes, and Commit reports it.
            SetValue(op.hive, op.key, op.name, op.value);
            break;
        case ImportOp::DeleteValue:
            DeleteValue(op.hive, op.key, op.name);
            break;
        }
    }
    // A failed write fails the batch, which then writes nothing.
    if (!batch.Commit()) {
        error = "the registry file \"" + path() + "\" could not be written";
        return false;
    }
    return true;
}

} // namespace orvix::platform
