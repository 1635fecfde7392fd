#pragma once

namespace trelvix {

// Registers every component class that the program's form descriptions name.
void RegisterTrelvixClasses();

} // namespace trelvix
