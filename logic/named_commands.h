// Named game commands: single words posted as command events ("CloseWin",
// "play", "W2_Done", "FireOn"), looked up in one table in a fixed order
// (logic/rules/named_command_table.cpp). Exact, case-sensitive keys; a word
// without a rule does nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "logic/interaction_context.h"

namespace qm {

struct NamedCommand {
    std::string_view key;
    void (*run)(RuleContext& ctx);
    // The notes the command may show by key, the variables it stores and
    // the effects it asks for, for the content check.
    std::array<const char*, 2> notes{};
    std::array<const char*, 2> sets{};
    std::array<const char*, 1> effects{};
};

const std::vector<NamedCommand>& namedCommands();

void DoCommand(RuleContext& ctx, const std::string& command);

}  // namespace qm
