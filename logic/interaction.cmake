# The rule half of logic/: item codes and the action-entry language, the rule
# tables (logic/rules/, one file per table), object commands, named commands
# and the level hooks. The interfaces of the notes, inventory, tutorials,
# diary, effects and hints (gui/*_api.h, fx/effects_api.h,
# logic/hints_api.h) are header-only. Uses base, platform, save, scene and
# the scene interaction library.
add_library(quill_logic_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/item_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pickup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/hidden_scene_rewards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/item_code_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/hover_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/press_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/named_command_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/level_entry_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/level_exit_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/footsteps_table.cpp)
target_link_libraries(quill_logic_rules PUBLIC quill_scene_interaction quill_scene quill_logic quill_save quill_base)

quill_add_test(interaction_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/interaction/item_codes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/interaction/object_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/interaction/named_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/interaction/level_hooks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/interaction/pickup_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../scene/tests/interaction/hotspot_pass_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../scene/tests/interaction/cursor_test.cpp
  LIBS quill_logic_rules quill_scene_interaction)
