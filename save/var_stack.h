// The named variable store: game facts that have no record of their own
// (puzzle states, one-time flags, the scene to return to). A variable is
// identified by its name and its type tag together; the store is written into
// the profile's save file and read back with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct MF_Var {
    std::string var_name;
    std::string var_type;   // "Int", "Float", "String", "Double" or "Long"
    std::string var_value;  // the value as text
    bool operator==(const MF_Var&) const = default;
};

class Var_Stack {
public:
    // Replaces the value of the variable with that name and type, or appends
    // a new variable.
    // NOLINTNEXTLINE(bugprone-reserved-identifier): the store's own name
    void _SaveVar(std::string_view name, std::string_view type, std::string_view value);
    // The value of the variable with that name and type, "" when there is none.
    std::string _LoadVar(std::string_view name, std::string_view type) const;  // NOLINT(bugprone-reserved-identifier)

    void SaveInt(std::string_view name, std::int32_t value);
    void SaveFloat(std::string_view name, float value);
    void SaveString(std::string_view name, std::string_view value);
    void SaveDouble(std::string_view name, double value);
    void SaveLong(std::string_view name, std::int64_t value);

    // A missing variable or a value that is not a number reads as 0.
    std::int32_t LoadInt(std::string_view name) const;
    float LoadFloat(std::string_view name) const;
    std::string LoadString(std::string_view name) const;
    double LoadDouble(std::string_view name) const;
    std::int64_t LoadLong(std::string_view name) const;

    // Reading a save appends every stored variable unchanged (no merge), so
    // the store is emptied before another profile is loaded.
    void append(MF_Var var) { stack.push_back(std::move(var)); }
    void Clear() { stack.clear(); }
    bool empty() const { return stack.empty(); }

    std::vector<MF_Var> stack;  // insertion order
};

}  // namespace qm
