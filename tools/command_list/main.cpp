// Writes the add-in's commands as the items of a manual page list, from the command table
// itself: the name to give `orvix exec`, the button text and the description. The build
// puts them into orvix(1), so the page names every command there is.
#include "host/command_table.h"

#include <cstdio>
#include <string>

namespace {

// Text for roff: no "&" marks, backslashes and leading dots made harmless.
std::string Roff(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&' && i + 1 < text.size() && text[i + 1] != ' ')
            continue;
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

} // namespace

int main() {
    for (const orvix::CommandRow& row : orvix::CommandRows()) {
        const orvix::CommandTexts texts = orvix::LoadCommandTexts(row);
        std::printf(".TP\n.B %s\n%s", std::string(row.name).c_str(), Roff(texts.buttonText).c_str());
        if (!texts.description.empty() && texts.description != texts.buttonText)
            std::printf(": %s", Roff(texts.description).c_str());
        std::printf("%s\n", row.action ? "." : " (registered, does nothing in this version).");
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
