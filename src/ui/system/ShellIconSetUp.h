#pragma once

namespace trelvix {

// Has the shell set up its file-information machinery for this process (its
// image lists and the pictures every file and folder share) on a thread of
// its own, now, instead of on the thread that first asks it for a picture:
// the first right click's placeholders then cost no set-up (tens of
// milliseconds). Nothing waits for it; a caller that comes first does the
// set-up itself, as it would without this.
void StartShellIconSetUp();

} // namespace trelvix
