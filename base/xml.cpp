/*
 * Wraps libxml2 trees in two types: XmlDocument owns a tree and frees it, while XmlNode is a plain
 * pointer into one and must not be used once its document is gone. load() reads a file within the
 * size limit and hands the bytes to parse(), which refuses entity declarations, notes the first
 * faulty line and turns failures into a reason. For writing, createRoot(), addChild(), setAttr()
 * and setText() build a tree, and serializeChecked() parses its own output before handing it out.
 * Calls on an empty XmlNode have no effect or return a default value.
 */
#include "base/xml.h"

#include "base/regular_file.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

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

// A static local is constructed on the first call only, so building and parsing a document can
// both call this each time.
void initOnce() { static QuietLibxml once; }

}  // namespace

std::string XmlNode::name() const { return node_ ? fromXml(node_->name) : std::string(); }

int XmlNode::line() const { return node_ ? static_cast<int>(xmlGetLineNo(node_)) : 0; }

bool XmlNode::hasAttr(const char* attr) const { return node_ && xmlHasProp(node_, X(attr)) != nullptr; }

std::optional<std::string> XmlNode::attr(const char* attr) const {
    if (!node_) return std::nullopt;
    // libxml2 returns a copy that the caller must free, so it is copied into a string and released
    // before returning.
    xmlChar* v = xmlGetProp(node_, X(attr));
    if (!v) return std::nullopt;
    std::string out = fromXml(v);
    xmlFree(v);
    return out;
}

std::string XmlNode::attrOr(const char* attr, std::string_view fallback) const {
    auto v = this->attr(attr);
    // An attribute that is present but empty gives the empty text, not the fallback.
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
    // The text is set in a separate step so that it goes through the escaping in setText().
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
    // xmlNodeSetContent() reads its argument as XML content, where a bare & would start an entity
    // reference. With the escaping, "salt & pepper" ends up in the tree exactly as given.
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

namespace {

// Entity declarations are never needed by the game's files and are the door
// to expansion bombs and external fetches. The parser is stopped at the first
// declaration, whatever the document's encoding, before any reference to it
// can be expanded.
struct EntityGuard {
    bool declared = false;
    int firstErrorLine = 0;  // where the parser first found the text wrong
};

// The parser goes on a little past its first fault and keeps only the last;
// the first is the one an author needs.
void noteFirstError(void* context, xmlErrorPtr error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto* guard = ctxt ? static_cast<EntityGuard*>(ctxt->_private) : nullptr;
    if (guard && error && guard->firstErrorLine == 0) guard->firstErrorLine = error->line;
}

void refuseEntityDecl(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    // parse() puts its guard into _private before parsing; the flag outlasts the stopped parser
    // and lets parse() name the real reason.
    if (auto* guard = static_cast<EntityGuard*>(ctxt->_private)) guard->declared = true;
    xmlStopParser(ctxt);
}

// The same rule on the parsed tree, in case a declaration reached it some
// other way (an external subset is never loaded: no DTDLOAD option).
bool declaresEntities(xmlDoc* doc) {
    for (xmlDtd* dtd : {doc->intSubset, doc->extSubset}) {
        if (!dtd) continue;
        for (xmlNode* n = dtd->children; n; n = n->next)
            if (n->type == XML_ENTITY_DECL) return true;
    }
    return false;
}

}  // namespace

std::optional<XmlDocument> XmlDocument::parse(std::string_view bytes, std::string* error, int* errorLine) {
    initOnce();
    if (errorLine) *errorLine = 0;
    auto fail = [&](const char* why) -> std::optional<XmlDocument> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty document");
    if (bytes.size() > kMaxBytes) return fail("document too large");
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return fail("out of memory");
    // The guard lives on the stack of this call, so the context that points to it must be freed
    // before returning, as happens below.
    EntityGuard guard;
    ctxt->_private = &guard;
    // The handlers belong to this one context and must be in place before the read starts.
    ctxt->sax->entityDecl = refuseEntityDecl;
    ctxt->sax->serror = noteFirstError;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // The size cap checked above also keeps the length within int for this cast. No recovery
    // option is set, so malformed text gives a null doc.
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    // The parser stops at a nesting limit with an error of its own: a file
    // nested that deep may be well formed, and the log should say what it is.
    const xmlError* last = xmlCtxtGetLastError(ctxt);
    const bool tooDeep = !doc && last && last->message && std::strstr(last->message, "Excessive depth");
    if (errorLine && !doc) *errorLine = guard.firstErrorLine ? guard.firstErrorLine : last ? last->line : 0;
    // The last error belongs to the context, so its message and line have to be used before this
    // call.
    xmlFreeParserCtxt(ctxt);
    // Tested before the other failures: a parser stopped at a declaration can leave doc null too,
    // which would otherwise be reported as malformed text.
    if (guard.declared || (doc && declaresEntities(doc))) {
        if (doc) xmlFreeDoc(doc);
        return fail("document declares entities");
    }
    if (tooDeep) return fail("elements nested too deeply (hundreds of levels inside one another)");
    if (!doc) return fail("not well-formed XML");
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return fail("no root element");
    }
    return XmlDocument(doc);
}

std::optional<XmlDocument> XmlDocument::load(const std::filesystem::path& file, std::string* error,
                                             std::size_t maxBytes, int* errorLine) {
    // parse() resets this as well, but it is not reached when the file cannot be read.
    if (errorLine) *errorLine = 0;
    std::string why;
    // A caller can lower the limit, but asking for more than kMaxBytes has no effect.
    std::optional<std::string> bytes = readRegularFile(file, std::min(maxBytes, kMaxBytes), &why);
    if (!bytes) {
        if (error) *error = file.string() + " " + why;
        return std::nullopt;
    }
    return parse(*bytes, error, errorLine);
}

XmlNode XmlDocument::root() const { return XmlNode(doc_ ? xmlDocGetRootElement(doc_) : nullptr); }

XmlNode XmlDocument::createRoot(const char* name) {
    xmlNode* r = xmlNewNode(nullptr, X(name));
    xmlNode* old = xmlDocSetRootElement(doc_, r);
    // libxml2 hands back the replaced root detached from the document, so it is freed here;
    // XmlNode values pointing into it become invalid.
    if (old) xmlFreeNode(old);
    return XmlNode(r);
}

std::optional<std::string> XmlDocument::serializeChecked(std::string* error) const {
    std::string bytes = serialize();
    std::string why;
    if (!parse(bytes, &why)) {
        if (error) *error = "the document would not read back (" + why + ")";
        return std::nullopt;
    }
    return bytes;
}

std::string XmlDocument::serialize() const {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &mem, &size, "UTF-8", 1);
    std::string out(reinterpret_cast<const char*>(mem), static_cast<std::size_t>(size));
    xmlFree(mem);
    return out;
}

}  // namespace qm
