/*
 * Turns the command line of a start into a request, and words the report for one that is not
 * understood. ArgumentsOf splits the line, ParseArguments compares the words with kSwitches and
 * has ExistingFolder check the path after "/menu". CommandLineHelpText lists the same table.
 */
#include "app/CommandLine.h"

#include "ui/core/Handles.h"
#include "ui/core/TextCompare.h"
#include "ui/system/ShellPath.h"

#include <shellapi.h>

#include <string_view>

namespace trelvix {

namespace {

struct Switch {
  std::wstring_view Name;
  TrelvixCommand Command;
  std::wstring_view Meaning;
};
constexpr Switch kSwitches[] = {
    {L"/menu", TrelvixCommand::Menu, L"opens the Desktop menu at the mouse pointer"},
    {L"/menu FOLDER", TrelvixCommand::FolderMenu, L"opens that folder's menu at the mouse pointer"},
    {L"/options", TrelvixCommand::Options, L"opens the Options dialog"},
    {L"/exit", TrelvixCommand::Exit, L"ends the running Trelvix"},
};

} // namespace

std::vector<std::wstring> ArgumentsOf(const wchar_t* commandLine) {
  // An empty line would make CommandLineToArgvW report the program's own path.
  if (!commandLine || !*commandLine) return {};
  int count = 0;
  wchar_t** words = CommandLineToArgvW(commandLine, &count);
  const UniqueLocal wordsOwner(words);
  std::vector<std::wstring> arguments;
  if (!words) return arguments;
  // Word 0 is the program's name, so the caller must pass the whole command line.
  for (int i = 1; i < count; ++i) arguments.emplace_back(words[i]);
  return arguments;
}

// The longest path the platform takes, in UTF-16 units.
constexpr DWORD kLongestPath = 32767;

std::optional<std::wstring> ExistingFolder(const std::wstring& path) {
  // An embedded null would cut the path short at c_str(), and a different folder would be checked.
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return std::nullopt;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0 || size > kLongestPath + 1) return std::nullopt;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // The first call counts the terminating null, a successful second one does not: 9, then 8 for
  // "C:\Tools". A size that is not smaller means the path no longer fits the buffer.
  if (size == 0 || size >= full.size()) return std::nullopt;
  full.resize(size);
  // The extended form serves this query only; the caller gets the plain full path.
  const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return full;
}

CommandLineRequest ParseArguments(const std::vector<std::wstring>& arguments) {
  if (arguments.empty()) return {};
  if (arguments.size() == 1)
    for (const Switch& known : kSwitches)
      if (known.Command != TrelvixCommand::FolderMenu &&
          SameTextIgnoringCase(arguments.front(), known.Name))
        return {known.Command, true};
  if (arguments.size() == 2 && SameTextIgnoringCase(arguments.front(), L"/menu")) {
    if (auto folder = ExistingFolder(arguments[1]))
      return {TrelvixCommand::FolderMenu, true, std::move(*folder)};
    return {std::nullopt, false, {}, arguments[1]};
  }
  return {std::nullopt, false};
}

std::wstring CommandLineHelpText(const std::vector<std::wstring>& arguments,
                                 const CommandLineRequest& request) {
  std::wstring given;
  // Joined by single spaces, without the quotes the user typed.
  for (const std::wstring& word : arguments) given += (given.empty() ? L"" : L" ") + word;
  std::wstring text =
      request.NotAFolder.empty()
          ? L"Trelvix does not understand the command line \"" + given + L"\"."
          : L"Trelvix cannot show the menu of \"" + request.NotAFolder + L"\": it is not a folder.";
  text += L"\n\nIt takes one of these switches, or none:\n";
  for (const Switch& known : kSwitches)
    text += L"\n" + std::wstring(known.Name) + L"\t" + std::wstring(known.Meaning);
  return text;
}

} // namespace trelvix
