#include "voices/filter/SideChain.h"

namespace kqv {

// trigger is Generator's: a positive code becomes the pending velocity and
// restarts sampleCounter; nothing consumes them.
SideChain::SideChain() = default;

} // namespace kqv
