/*
 * Routes a message through the linked handler tables, ending at the first match or in
 * DefaultHandler, which leaves Result untouched here.
 */
#include "ui/core/Object.h"

namespace trelvix {

const TMessageMap& TObject::ClassMessages() {
  static const TMessageMap map{nullptr, {}};
  return map;
}

void TObject::Dispatch(TMessage& message) {
  // Only the lookup is masked: 0x1000F finds the handler for 0x000F, which still receives the full
  // Msg.
  const UINT id = message.Msg & 0xFFFF;
  if (id != 0 && id < 0xC000) {
    for (const TMessageMap* map = &Messages(); map; map = map->Base) {
      for (const TMessageHandler& handler : map->Handlers) {
        if (handler.Msg == id) {
          handler.Call(*this, message);
          return;
        }
      }
    }
  }
  DefaultHandler(message);
}

void TObject::DefaultHandler(TMessage&) {}

} // namespace trelvix
