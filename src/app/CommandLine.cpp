/*
 * Turns the raw command line into a request in two steps, splitting it into words and then
 * matching them against one table of switches. The help text is built from that same table, so a
 * new switch appears in both.
 */
#include "app/CommandLine.h"

#include "ui/core/Handles.h"
#include "ui/core/TextCompare.h"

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
    {L"/options", TrelvixCommand::Options, L"opens the Options dialog"},
    {L"/exit", TrelvixCommand::Exit, L"ends the running Trelvix"},
};

} // namespace

std::vector<std::wstring> ArgumentsOf(const wchar_t* commandLine) {
  // An empty line would make CommandLineToArgvW report the program's own path.
  if (!commandLine || !*commandLine) return {};
  int count = 0;
  wchar_t** words = CommandLineToArgvW(commandLine, &count);
  // Owns the single block that holds the array and its strings, so the words are copied out before
  // it goes.
  const UniqueLocal wordsOwner(words);
  std::vector<std::wstring> arguments;
  if (!words) return arguments;
  // Word 0 is the program's name.
  for (int i = 1; i < count; ++i) arguments.emplace_back(words[i]);
  return arguments;
}

CommandLineRequest ParseArguments(const std::vector<std::wstring>& arguments) {
  if (arguments.empty()) return {};
  // Two words are refused even if both are known: "/menu /exit" runs neither.
  if (arguments.size() == 1)
    for (const Switch& known : kSwitches)
      if (SameTextIgnoringCase(arguments.front(), known.Name)) return {known.Command, true};
  return {std::nullopt, false};
}

std::wstring CommandLineHelpText(const std::vector<std::wstring>& arguments) {
  std::wstring given;
  // Words are joined by single spaces, so the original quotes and spacing are not reproduced.
  for (const std::wstring& word : arguments) given += (given.empty() ? L"" : L" ") + word;
  std::wstring text = L"Trelvix does not understand the command line \"" + given +
                      L"\".\n\nIt takes one of these switches, or none:\n";
  for (const Switch& known : kSwitches)
    text += L"\n" + std::wstring(known.Name) + L"\t" + std::wstring(known.Meaning);
  return text;
}

} // namespace trelvix
