#include "icons/IconCacheWriter.h"

#include <memory>
#include <utility>

namespace trelvix {

bool IconCacheWriter::SaveToFile(const std::wstring& path, const KeptPictures& pictures, int width,
                                 int height) {
  return IconCacheFile(path).Save(pictures, width, height);
}

void IconCacheWriter::Write(std::wstring path, KeptPictures pictures, int width, int height) {
  // Shared, so that the write's copy is never copied again.
  auto copy = std::make_shared<const KeptPictures>(std::move(pictures));
  writer_.Hand([save = save_, path = std::move(path), copy, width, height] {
    save(path, *copy, width, height);
  });
}

} // namespace trelvix
