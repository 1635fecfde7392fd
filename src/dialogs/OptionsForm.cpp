#include "dialogs/OptionsForm.h"

namespace trelvix {

TOptions* Options = nullptr;

} // namespace trelvix
