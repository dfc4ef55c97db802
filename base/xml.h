// A small read/write view of XML documents on top of libxml2, shared by every
// reader of the game's data files. Documents are parsed without network
// access and without entity expansion; a document that declares entities is
// refused whatever its encoding, and every document has a size cap, so a
// hostile file cannot blow up memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;   // NOLINT(bugprone-reserved-identifier): libxml2's own names
struct _xmlNode;  // NOLINT(bugprone-reserved-identifier)

namespace qm {

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }
    std::string name() const;
    bool hasAttr(const char* attr) const;
    std::optional<std::string> attr(const char* attr) const;
    std::string attrOr(const char* attr, std::string_view fallback) const;
    // The line of the file the element starts on (0 when unknown).
    int line() const;
    // The concatenated text content of the element.
    std::string text() const;
    // Element children in document order (text and comments are skipped).
    std::vector<XmlNode> children() const;
    std::vector<XmlNode> children(const char* name) const;
    XmlNode child(const char* name) const;

    // Building.
    XmlNode addChild(const char* name, std::string_view text = {});
    void setAttr(const char* attr, std::string_view value);
    void setText(std::string_view text);

    _xmlNode* raw() const { return node_; }

private:
    _xmlNode* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument();  // an empty document to build
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // No data file of the game comes near this; larger ones are refused.
    static constexpr std::size_t kMaxBytes = 64u << 20;
    // A data file's usual cap when it is loaded.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // Parses bytes; nullopt with a reason in *error when they are not a
    // well-formed, entity-free document.
    // *errorLine, when given, gets the line the parser stopped on (0 when the
    // fault is not on a line, such as an empty file).
    static std::optional<XmlDocument> parse(std::string_view bytes, std::string* error = nullptr,
                                            int* errorLine = nullptr);
    // Reads and parses a file. A missing file, a folder, a device, a pipe or a
    // file over maxBytes is an error like any other (the reason names the file).
    static std::optional<XmlDocument> load(const std::filesystem::path& file, std::string* error = nullptr,
                                           std::size_t maxBytes = kMaxFileBytes, int* errorLine = nullptr);

    XmlNode root() const;
    XmlNode createRoot(const char* name);
    // UTF-8 text with an XML declaration, indented.
    std::string serialize() const;
    // The same, but nullopt (with the reason) when the text would not parse
    // back, for example because a name held bytes that are not UTF-8: such a
    // document must never replace a good file.
    std::optional<std::string> serializeChecked(std::string* error = nullptr) const;

private:
    explicit XmlDocument(_xmlDoc* doc) : doc_(doc) {}
    _xmlDoc* doc_ = nullptr;
};

}  // namespace qm
