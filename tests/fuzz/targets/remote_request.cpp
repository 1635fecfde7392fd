// Requests to the running copy, as another process may send any bytes: a
// request that reads is within the format's bounds, and written again it is
// the very bytes it was read from (the format has one spelling per request).
#include "app/RemoteRequest.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<trelvix::RemoteRequest> request = trelvix::ParseRemoteRequest(data, size);
  if (!request) return 0;
  if (request->Command == trelvix::TrelvixCommand::FolderMenu) {
    if (request->Folder.empty() || request->Folder.size() > trelvix::kRemoteRequestMaxPath)
      std::abort();
    for (wchar_t unit : request->Folder)
      if (unit == L'\0' || static_cast<std::uint32_t>(unit) > 0xFFFF) std::abort();
  } else if (!request->Folder.empty()) {
    std::abort();
  }
  const std::vector<std::uint8_t> bytes = trelvix::RemoteRequestBytes(*request);
  if (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), data)) std::abort();
  return 0;
}
