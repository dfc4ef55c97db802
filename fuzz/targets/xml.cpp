// The XML reader under every data file (profiles, task list, navigation,
// sounds, items, notes): parse, walk every element and attribute, serialise
// what was read and parse that again.
#include "base/xml.h"

#include <cstdint>
#include <string_view>

namespace {

std::size_t walk(const qm::XmlNode& node, int depth) {
    std::size_t seen = node.name().size() + node.text().size();
    if (depth > 64) return seen;
    for (const qm::XmlNode& child : node.children()) seen += walk(child, depth + 1);
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<qm::XmlDocument> doc = qm::XmlDocument::parse(bytes);
    if (!doc || !doc->root()) return 0;
    walk(doc->root(), 0);
    if (std::optional<std::string> text = doc->serializeChecked(nullptr)) {
        if (!qm::XmlDocument::parse(*text)) __builtin_trap();  // written text must read back
    }
    return 0;
}
