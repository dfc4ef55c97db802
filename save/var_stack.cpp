/*
 * Keeps typed values as text in one list. Each Save method turns its value into text and passes it
 * to _SaveVar with a fixed type tag; the matching Load method asks _LoadVar for the same tag and
 * parses the text. The tags must agree between the two sides, or a saved value is not found again.
 */
#include "save/var_stack.h"

#include "base/text.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace qm {

namespace {

// Shortest text that reads back to the same value.
template <class T>
std::string numberText(T value) {
    // 64 characters are ample: the smallest 64-bit integer takes 20, and the shortest form of a
    // double at most 24.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Leading blanks and an optional '+' are allowed; whatever does not start a
// number reads as 0, as everywhere in the game's data.
template <class T>
T leadingNumber(std::string_view text) {
    text = trim(text);
    // std::from_chars accepts neither leading blanks nor a '+', so both are removed first. "+12x"
    // becomes "12x" and reads as 12, since parsing stops at the x and the rest is ignored.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Covers text without a number, including "", and numbers out of range for T.
    if (ec != std::errc()) return T{};
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars also reads "inf" and "nan"; they become 0 here, so a saved infinity does not
        // come back as one.
        if (!std::isfinite(value)) return T{};
    }
    return value;
}

}  // namespace

void Var_Stack::_SaveVar(std::string_view name, std::string_view type, std::string_view value) {
    for (MF_Var& v : stack) {
        if (v.var_name == name && v.var_type == type) {
            v.var_value = std::string(value);
            return;
        }
    }
    stack.push_back(MF_Var{std::string(name), std::string(type), std::string(value)});
}

std::string Var_Stack::_LoadVar(std::string_view name, std::string_view type) const {
    // The first match wins, which matters when append has added a second entry with the same name
    // and type.
    for (const MF_Var& v : stack) {
        if (v.var_name == name && v.var_type == type) return v.var_value;
    }
    return {};
}

void Var_Stack::SaveInt(std::string_view name, std::int32_t value) { _SaveVar(name, "Int", numberText(value)); }
void Var_Stack::SaveFloat(std::string_view name, float value) { _SaveVar(name, "Float", numberText(value)); }
void Var_Stack::SaveString(std::string_view name, std::string_view value) { _SaveVar(name, "String", value); }
void Var_Stack::SaveDouble(std::string_view name, double value) { _SaveVar(name, "Double", numberText(value)); }
void Var_Stack::SaveLong(std::string_view name, std::int64_t value) { _SaveVar(name, "Long", numberText(value)); }

std::int32_t Var_Stack::LoadInt(std::string_view name) const { return toInt(_LoadVar(name, "Int")); }
float Var_Stack::LoadFloat(std::string_view name) const { return leadingNumber<float>(_LoadVar(name, "Float")); }
std::string Var_Stack::LoadString(std::string_view name) const { return _LoadVar(name, "String"); }
double Var_Stack::LoadDouble(std::string_view name) const { return leadingNumber<double>(_LoadVar(name, "Double")); }
std::int64_t Var_Stack::LoadLong(std::string_view name) const {
    return leadingNumber<std::int64_t>(_LoadVar(name, "Long"));
}

}  // namespace qm
