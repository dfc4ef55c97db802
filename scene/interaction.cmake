# The interaction half of scene/: hotspot hover and click states and the
# hotspot pass, the cursor with its click ripple and hint pointer, the held
# item, and the ghost. Uses base, math, platform, scene and logic's scheduler;
# reaches the item-code rules only through HotspotRules (scene/hotspot.h).
add_library(quill_scene_interaction STATIC
  ${CMAKE_CURRENT_LIST_DIR}/hotspot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotspot_pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mouse_holder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ghost.cpp)
target_link_libraries(quill_scene_interaction PUBLIC quill_scene quill_logic quill_platform quill_math quill_base)
