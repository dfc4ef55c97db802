/*
 * Runs the first table row whose key equals the command, then stops looking.
 */
#include "logic/named_commands.h"

namespace qm {

void DoCommand(RuleContext& ctx, const std::string& command) {
    for (const NamedCommand& rule : namedCommands()) {
        if (rule.key == command) {
            rule.run(ctx);
            return;
        }
    }
}

}  // namespace qm
