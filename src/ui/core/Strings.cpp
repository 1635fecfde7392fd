/*
 * Keeps an ordered list of strings in a vector, where duplicates and empty lines are allowed.
 * Methods that take an index pass it through Check before touching the vector, so a bad one throws
 * and changes nothing.
 */
#include "ui/core/Strings.h"

#include "ui/core/Exception.h"

namespace trelvix {

// The limit is inclusive. An empty list passes -1 for access, which rejects every index.
void TStringList::Check(int index, int limit) const {
  if (index < 0 || index > limit)
    throw Exception(FormatMessageText(L"List index out of bounds (%s)", std::to_wstring(index)));
}

const std::wstring& TStringList::Strings(int index) const {
  Check(index, Count() - 1);
  return lines_[index];
}

void TStringList::Put(int index, const std::wstring& text) {
  Check(index, Count() - 1);
  lines_[index] = text;
}

int TStringList::Add(const std::wstring& text) {
  lines_.push_back(text);
  return Count() - 1;
}

void TStringList::Insert(int index, const std::wstring& text) {
  // Count() itself is allowed here and appends.
  Check(index, Count());
  lines_.insert(lines_.begin() + index, text);
}

void TStringList::Delete(int index) {
  Check(index, Count() - 1);
  lines_.erase(lines_.begin() + index);
}

int TStringList::IndexOf(const std::wstring& text) const {
  for (int i = 0; i < Count(); ++i)
    if (lines_[i] == text) return i;
  return -1;
}

void TStringList::Assign(const TStringList& source) {
  if (&source != this) lines_ = source.lines_;
}

} // namespace trelvix
