#pragma once
#include <functional>

namespace trelvix {

class TObject;

// A handler bound to an object, called with the sender.
using TNotifyEvent = std::function<void(TObject* sender)>;

} // namespace trelvix
