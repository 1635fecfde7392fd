#pragma once
#include "ui/core/Persistent.h"

#include <string>
#include <vector>

namespace trelvix {

// A list of strings. Put (replacing one line) is virtual, so that a
// descendant can react to it.
class TStringList : public TPersistent {
public:
  std::wstring_view ClassName() const override { return L"TStringList"; }

  int Count() const { return static_cast<int>(lines_.size()); }
  // The line at index; raises "List index out of bounds (%d)" outside 0..Count-1.
  const std::wstring& Strings(int index) const;
  virtual void Put(int index, const std::wstring& text);
  int Add(const std::wstring& text);
  void Insert(int index, const std::wstring& text);
  void Delete(int index);
  void Clear() { lines_.clear(); }
  int IndexOf(const std::wstring& text) const;
  // Replaces all lines with those of source.
  void Assign(const TStringList& source);
  void Assign(const std::vector<std::wstring>& lines) { lines_ = lines; }
  const std::vector<std::wstring>& Lines() const { return lines_; }

private:
  void Check(int index, int limit) const;
  std::vector<std::wstring> lines_;
};

} // namespace trelvix
