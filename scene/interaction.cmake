# The interaction half of scene/: hotspot hover and click states and the
# hotspot pass, the cursor with its click ripple and hint pointer, the held
# item, the ghost, and the player's records behind the scene's progress
# interfaces. Uses base, math, platform, scene, save, the ports and the scheduler;
# reaches the item-code rules only through HotspotRules (scene/hotspot.h).
quill_add_library(quill_scene_interaction
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/hotspot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotspot_pass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mouse_holder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ghost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_progress.cpp
  USES quill_scene quill_save quill_ports quill_events quill_platform quill_math quill_base)

