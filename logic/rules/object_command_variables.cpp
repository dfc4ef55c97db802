// The variables the object commands read.
#include "logic/object_commands.h"

namespace qm {

// The apparition of H5a writes it as it fades (catalogue/scene_machines.cpp).
const char* const kAlphaVerbVariable = "H5a_Alpha";

}  // namespace qm
