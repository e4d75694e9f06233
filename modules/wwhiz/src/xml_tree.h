// The element tree handed out as a parsed project file, and reading one from an XML file
// with pugixml. Only elements and their attributes are kept.
#pragma once

#include "wwhiz_interface.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvix::wwhiz {

class XmlElement final : public XmlNode {
public:
    explicit XmlElement(std::string name) : name_(std::move(name)) {}
    ~XmlElement();
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    const std::string& GetName() const override { return name_; }
    int GetAttributeCount() const override { return static_cast<int>(attributes_.size()); }
    const std::string& GetAttributeName(int index) const override;
    const std::string& GetAttributeValue(int index) const override;
    const std::string* FindAttribute(const std::string& name) const override;
    const XmlNode* GetFirstChild() const override;
    const XmlNode* GetNextSibling() const override { return next_; }

    void AddAttribute(std::string name, std::string value);
    // Appends a child element and returns it.
    XmlElement& AddChild(std::string name);
    // Appends an element built on its own and returns it.
    XmlElement& AdoptChild(std::unique_ptr<XmlElement> child);
    const std::vector<std::unique_ptr<XmlElement>>& children() const { return children_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<std::unique_ptr<XmlElement>> children_;
    XmlElement* next_ = nullptr;
};

// Deeper trees are refused, so that walking and freeing them cannot exhaust the stack.
inline constexpr int kMaxXmlDepth = 256;

// Reads and parses an XML file whose root element must be named expectedRoot. Files that
// declare the Windows-1252 or ISO-8859-1 encoding (and have no UTF-8 byte order mark), and
// UTF-16 files with a byte order mark, are converted to UTF-8. On failure returns null and sets
// error to "PATH:LINE: what" (or "PATH: what" when no line applies).
std::unique_ptr<XmlElement> ReadXmlFile(const std::string& path, const std::string& expectedRoot,
                                        std::string& error);

// Same from text in memory; path only names the file in the error.
std::unique_ptr<XmlElement> ParseXmlText(std::string text, const std::string& path,
                                         const std::string& expectedRoot, std::string& error);

} // namespace orvix::wwhiz
