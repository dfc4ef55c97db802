/*
 * Checks the variable store from outside: that name and type form the key, that numbers survive
 * the trip through text, and that unreadable text gives zero. Most checks use the typed Save and
 * Load methods; _SaveVar and _LoadVar serve to plant or inspect the raw text.
 */
#include "save/var_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qm {

TEST(VarStack, NameAndTypeTogetherIdentifyAVariable) {
    Var_Stack vars;
    vars.SaveInt("X", 3);
    EXPECT_EQ(vars.LoadInt("X"), 3);
    EXPECT_EQ(vars.LoadFloat("X"), 0.0f);  // no "Float" variable "X"
    vars.SaveFloat("X", 2.5f);
    EXPECT_EQ(vars.LoadInt("X"), 3);
    EXPECT_EQ(vars.LoadFloat("X"), 2.5f);
    vars.SaveInt("X", 7);
    EXPECT_EQ(vars.LoadInt("X"), 7);
    // Three saves leave two entries, as the second SaveInt found the "Int" entry and changed its
    // text from "3" to "7".
    ASSERT_EQ(vars.stack.size(), 2u);  // overwritten in place, not appended
    EXPECT_EQ(vars.stack[0], (MF_Var{"X", "Int", "7"}));
    EXPECT_EQ(vars.LoadString("absent"), "");
    EXPECT_EQ(vars.LoadLong("absent"), 0);
}

TEST(VarStack, ValuesReadBackExactly) {
    Var_Stack vars;
    vars.SaveFloat("f", 0.1f);
    vars.SaveDouble("d", 1.0 / 3.0);
    vars.SaveLong("l", std::numeric_limits<std::int64_t>::min());
    vars.SaveInt("i", std::numeric_limits<std::int32_t>::max());
    vars.SaveString("s", "H18 state: open");
    EXPECT_EQ(vars.LoadFloat("f"), 0.1f);
    // The shortest text that gives the same float back is stored, not the digits of its exact
    // binary value.
    EXPECT_EQ(vars._LoadVar("f", "Float"), "0.1");
    EXPECT_EQ(vars.LoadDouble("d"), 1.0 / 3.0);
    EXPECT_EQ(vars.LoadLong("l"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(vars.LoadInt("i"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(vars.LoadString("s"), "H18 state: open");
}

TEST(VarStack, TextThatIsNotANumberReadsAsZero) {
    Var_Stack vars;
    // Makes four variables, all named "v", one for each numeric type.
    for (const char* type : {"Int", "Float", "Double", "Long"}) vars._SaveVar("v", type, "abc");
    EXPECT_EQ(vars.LoadInt("v"), 0);
    EXPECT_EQ(vars.LoadFloat("v"), 0.0f);
    EXPECT_EQ(vars.LoadDouble("v"), 0.0);
    EXPECT_EQ(vars.LoadLong("v"), 0);
    vars._SaveVar("w", "Long", " 12x");
    EXPECT_EQ(vars.LoadLong("w"), 12);
}

}  // namespace qm
