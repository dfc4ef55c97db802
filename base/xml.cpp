#include "base/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace qm {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

std::string fromXml(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// libxml2 reports through a global callback; keep it quiet, we report errors ourselves.
void silentErrors(void*, const char*, ...) {}

struct QuietLibxml {
    QuietLibxml() {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, silentErrors);
    }
};

void initOnce() { static QuietLibxml once; }

} // namespace

std::string XmlNode::name() const { return node_ ? fromXml(node_->name) : std::string(); }

bool XmlNode::hasAttr(const char* attr) const { return node_ && xmlHasProp(node_, X(attr)) != nullptr; }

std::optional<std::string> XmlNode::attr(const char* attr) const {
    if (!node_) return std::nullopt;
    xmlChar* v = xmlGetProp(node_, X(attr));
    if (!v) return std::nullopt;
    std::string out = fromXml(v);
    xmlFree(v);
    return out;
}

std::string XmlNode::attrOr(const char* attr, std::string_view fallback) const {
    auto v = this->attr(attr);
    return v ? *v : std::string(fallback);
}

std::string XmlNode::text() const {
    if (!node_) return {};
    xmlChar* v = xmlNodeGetContent(node_);
    std::string out = fromXml(v);
    if (v) xmlFree(v);
    return out;
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    if (!node_) return out;
    for (xmlNode* c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.emplace_back(c);
    return out;
}

std::vector<XmlNode> XmlNode::children(const char* name) const {
    std::vector<XmlNode> out;
    if (!node_) return out;
    for (xmlNode* c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, X(name)) == 0) out.emplace_back(c);
    return out;
}

XmlNode XmlNode::child(const char* name) const {
    if (!node_) return XmlNode();
    for (xmlNode* c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, X(name)) == 0) return XmlNode(c);
    return XmlNode();
}

XmlNode XmlNode::addChild(const char* name, std::string_view text) {
    if (!node_) return XmlNode();
    xmlNode* c = xmlNewChild(node_, nullptr, X(name), nullptr);
    XmlNode child(c);
    if (!text.empty()) child.setText(text);
    return child;
}

void XmlNode::setAttr(const char* attr, std::string_view value) {
    if (!node_) return;
    std::string v(value);
    xmlSetProp(node_, X(attr), X(v.c_str()));
}

void XmlNode::setText(std::string_view text) {
    if (!node_) return;
    std::string v(text);
    xmlChar* escaped = xmlEncodeSpecialChars(node_->doc, X(v.c_str()));
    xmlNodeSetContent(node_, escaped);
    xmlFree(escaped);
}

XmlDocument::XmlDocument() {
    initOnce();
    doc_ = xmlNewDoc(X("1.0"));
}

XmlDocument::~XmlDocument() {
    if (doc_) xmlFreeDoc(doc_);
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept : doc_(other.doc_) { other.doc_ = nullptr; }

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    if (this != &other) {
        if (doc_) xmlFreeDoc(doc_);
        doc_ = other.doc_;
        other.doc_ = nullptr;
    }
    return *this;
}

std::optional<XmlDocument> XmlDocument::parse(std::string_view bytes, std::string* error) {
    initOnce();
    auto fail = [&](const char* why) -> std::optional<XmlDocument> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty document");
    if (bytes.size() > 64u * 1024u * 1024u) return fail("document too large");
    // Entity declarations are never needed by the game's files and are the
    // door to expansion bombs and external fetches: refuse them outright.
    if (bytes.find("<!ENTITY") != std::string_view::npos) return fail("document declares entities");
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    if (!doc) return fail("not well-formed XML");
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return fail("no root element");
    }
    return XmlDocument(doc);
}

std::optional<XmlDocument> XmlDocument::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open file";
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(bytes, error);
}

XmlNode XmlDocument::root() const { return XmlNode(doc_ ? xmlDocGetRootElement(doc_) : nullptr); }

XmlNode XmlDocument::createRoot(const char* name) {
    xmlNode* r = xmlNewNode(nullptr, X(name));
    xmlNode* old = xmlDocSetRootElement(doc_, r);
    if (old) xmlFreeNode(old);
    return XmlNode(r);
}

std::string XmlDocument::serialize() const {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &mem, &size, "UTF-8", 1);
    std::string out(reinterpret_cast<const char*>(mem), static_cast<std::size_t>(size));
    xmlFree(mem);
    return out;
}

} // namespace qm
