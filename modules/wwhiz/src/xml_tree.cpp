/*
 * Turns XML text into a tree of XmlElement nodes that no longer depends on pugixml. ReadXmlFile
 * loads the file and hands its content to ParseXmlText, which converts it to UTF-8, parses it,
 * checks the root's name and has CopyElements rebuild the elements. Each node owns its children
 * and also links to its next sibling, so a reader can walk the tree through GetFirstChild and
 * GetNextSibling. A failure at any stage gives null and an error text, never a partial tree.
 */
#include "xml_tree.h"

#include "platform/read_file.h"

#include "path_util.h"
#include "text_encoding.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace orvix::wwhiz {
namespace {

// The attribute getters return references, so an index out of range needs a string that outlives
// the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

int LineAt(const std::string& text, std::ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(
                                        offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

std::string AtLine(const std::string& path, int line, const std::string& what) {
    return path + ":" + std::to_string(line) + ": " + what;
}

// Copies the elements below source into target, without recursion.
bool CopyElements(const pugi::xml_node& sourceRoot, XmlElement& targetRoot, const std::string& text,
                  const std::string& path, std::string& error) {
    struct Pending {
        pugi::xml_node source;
        XmlElement* target;
        int depth;
    };
    // The root counts as level 1, so with kMaxXmlDepth at 256 an element on level 257 is refused.
    // The target pointers stay valid while siblings are added, because each element is allocated
    // on its own and only its owning pointer moves when the vector grows.
    std::vector<Pending> stack{{sourceRoot, &targetRoot, 1}};
    while (!stack.empty()) {
        // Taken by value: pop_back would leave a reference dangling.
        const Pending item = stack.back();
        stack.pop_back();
        for (const pugi::xml_attribute& attribute : item.source.attributes()) {
            item.target->AddAttribute(attribute.name(), attribute.value());
        }
        std::vector<Pending> children;
        for (const pugi::xml_node& child : item.source.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (item.depth + 1 > kMaxXmlDepth) {
                error = AtLine(path, LineAt(text, child.offset_debug()),
                               "elements nested more than " + std::to_string(kMaxXmlDepth) +
                                   " levels deep");
                return false;
            }
            children.push_back({child, &item.target->AddChild(child.name()), item.depth + 1});
        }
        // Children are created in document order above; their own contents may be filled in
        // any order.
        stack.insert(stack.end(), children.begin(), children.end());
    }
    return true;
}

} // namespace

XmlElement::~XmlElement() = default;

const std::string& XmlElement::GetAttributeName(int index) const {
    if (index < 0 || index >= GetAttributeCount()) {
        return EmptyText();
    }
    return attributes_[static_cast<std::size_t>(index)].first;
}

const std::string& XmlElement::GetAttributeValue(int index) const {
    if (index < 0 || index >= GetAttributeCount()) {
        return EmptyText();
    }
    return attributes_[static_cast<std::size_t>(index)].second;
}

// With duplicate names the first one wins. Null means the attribute is absent, while a pointer to
// an empty string means it is present without text. The pointer holds only until the next
// AddAttribute on this element, which may move the stored pairs.
const std::string* XmlElement::FindAttribute(const std::string& name) const {
    for (const auto& [attributeName, value] : attributes_) {
        if (attributeName == name) {
            return &value;
        }
    }
    return nullptr;
}

const XmlNode* XmlElement::GetFirstChild() const {
    return children_.empty() ? nullptr : children_.front().get();
}

void XmlElement::AddAttribute(std::string name, std::string value) {
    attributes_.emplace_back(std::move(name), std::move(value));
}

XmlElement& XmlElement::AddChild(std::string name) {
    return AdoptChild(std::make_unique<XmlElement>(std::move(name)));
}

// The child must not be null. Its old sibling link is dropped and the previous last child is
// pointed at it, which keeps the next_ chain in the same order as children_.
XmlElement& XmlElement::AdoptChild(std::unique_ptr<XmlElement> child) {
    child->next_ = nullptr;
    XmlElement* raw = child.get();
    if (!children_.empty()) {
        children_.back()->next_ = raw;
    }
    children_.push_back(std::move(child));
    return *raw;
}

std::unique_ptr<XmlElement> ParseXmlText(std::string text, const std::string& path,
                                         const std::string& expectedRoot, std::string& error) {
    std::string converted;
    // UTF-16 is tried first, since the later checks compare single bytes and would not recognise
    // its text.
    if (Utf16WithBomToUtf8(text, converted)) {
        text = std::move(converted);
    } else if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) {
        // A UTF-8 byte order mark outweighs the declaration: an editor that saved the file
        // as UTF-8 often leaves the declared Windows encoding in place.
        const std::string encoding = DeclaredXmlEncoding(text);
        if (encoding == "windows-1252" || encoding == "iso-8859-1" || encoding == "latin1" ||
            encoding == "cp1252") {
            text = Windows1252ToUtf8(text);
        }
    }

    pugi::xml_document document;
    // By now the text is meant to be UTF-8, so the encoding is stated and pugixml does not guess.
    // Error offsets refer to this converted text, which is why LineAt is given it and not the
    // file's original bytes.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        error = AtLine(path, LineAt(text, result.offset),
                       std::string("not well-formed XML: ") + result.description());
        return nullptr;
    }
    const pugi::xml_node root = document.document_element();
    // The comparison is exact, including case.
    if (expectedRoot != root.name()) {
        error = AtLine(path, LineAt(text, root.offset_debug()),
                       "the root element is <" + std::string(root.name()) + ">, expected <" +
                           expectedRoot + ">");
        return nullptr;
    }
    auto tree = std::make_unique<XmlElement>(root.name());
    // On failure the half-filled tree is freed here as its owner goes out of scope.
    if (!CopyElements(root, *tree, text, path, error)) {
        return nullptr;
    }
    return tree;
}

std::unique_ptr<XmlElement> ReadXmlFile(const std::string& path, const std::string& expectedRoot,
                                        std::string& error) {
    std::string content;
    // The read is limited to kMaxWorkspaceFileBytes, and its error text goes to the caller as it
    // is.
    if (!platform::ReadPlainFile(path, kMaxWorkspaceFileBytes, content, error))
        return nullptr;
    return ParseXmlText(content, path, expectedRoot, error);
}

} // namespace orvix::wwhiz
