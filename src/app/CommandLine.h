#pragma once
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// What a start of trelvix.exe asks for. The numbers travel to a running copy
// (see RemoteCommand.h) and never change.
enum class TrelvixCommand : unsigned {
  Menu = 1,    // "/menu": the Desktop menu at the mouse pointer
  Options = 2, // "/options": the Options dialog
  Exit = 3,    // "/exit": the running copy ends
};

// The outcome of reading the command line: no command (a plain start), a
// command, or words that are not one known switch alone.
struct CommandLineRequest {
  std::optional<TrelvixCommand> Command;
  bool Understood = true;
};

// The words after the program's name, split as the platform splits them
// (CommandLineToArgvW).
std::vector<std::wstring> ArgumentsOf(const wchar_t* commandLine);

// The request of the arguments: none for none, a command for one known switch
// (its case ignored), not understood for anything else: an unknown switch,
// a switch followed by more words, or a word that is no switch.
CommandLineRequest ParseArguments(const std::vector<std::wstring>& arguments);

// The report for a command line that is not understood, listing the switches.
std::wstring CommandLineHelpText(const std::vector<std::wstring>& arguments);

} // namespace trelvix
