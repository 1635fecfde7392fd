/*
 * Works out which item of an open menu a typed character picks. OpenMenuItem maps the platform
 * menu to its item, whose sub-items FirstLetterAnswer can then search. Captions with an
 * accelerator are left out of that search.
 */
#include "menus97/MenuAccel.h"

#include "ui/menus/Menu.h"
#include "ui/menus/MenuHighlight.h"
#include "ui/menus/MenuItem.h"

#include <vector>

namespace trelvix {

namespace {

bool SameLetter(wchar_t a, wchar_t b) {
  return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

} // namespace

bool IsAccel(wchar_t key, std::wstring_view caption) {
  const size_t at = caption.find(L'&');
  return at != std::wstring_view::npos && at + 1 < caption.size() &&
         SameLetter(caption[at + 1], key);
}

bool HasAccel(std::wstring_view caption) {
  // Written as i + 1 because size() - 1 would wrap round on an empty caption.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return true;
    // Skipping the pair leaves the third "&" of "&&&B" to mark B.
    ++i; // "&&" shows one "&"
  }
  return false;
}

wchar_t FirstShownChar(std::wstring_view caption) {
  size_t i = 0;
  while (i < caption.size() && caption[i] == L' ') ++i;
  if (i >= caption.size()) return 0;
  if (caption[i] == L'&') return i + 1 < caption.size() ? caption[i + 1] : 0;
  return caption[i];
}

TMenuItem* OpenMenuItem(const TMenu& menu, HMENU shown) {
  TMenuItem* open = menu.FindItem(reinterpret_cast<UINT_PTR>(shown), fkHandle);
  // The root item has no parent, so the walk stops there without testing it.
  for (TMenuItem* item = open; item && item->Parent(); item = item->Parent())
    if (!item->Enabled()) return nullptr;
  return open;
}

std::optional<LRESULT> FirstLetterAnswer(const TMenuItem& open, wchar_t key, int highlighted) {
  std::vector<int> matches;
  for (int i = 0; i < open.Count(); ++i) {
    const TMenuItem* item = open.Items(i);
    const std::wstring& caption = item->Caption();
    if (!item->Enabled() || caption == L"-" || caption.starts_with(L'-') || HasAccel(caption))
      continue;
    const wchar_t first = FirstShownChar(caption);
    if (first && SameLetter(first, key)) matches.push_back(i);
  }
  if (matches.empty()) return std::nullopt;
  if (matches.size() == 1) return MAKELRESULT(matches.front(), MNC_EXECUTE);
  // Matches are in ascending order: with 1, 4 and 6, highlight 4 gives 6, while 6 falls through to
  // 1.
  for (int position : matches)
    if (position > highlighted) return MAKELRESULT(position, MNC_SELECT);
  return MAKELRESULT(matches.front(), MNC_SELECT);
}

} // namespace trelvix
