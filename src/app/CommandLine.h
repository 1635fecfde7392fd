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
  FolderMenu = 4, // "/menu FOLDER": that folder's menu at the mouse pointer
};

// The outcome of reading the command line: no command (a plain start), a
// command, or words that are not one known switch alone.
struct CommandLineRequest {
  std::optional<TrelvixCommand> Command;
  bool Understood = true;
  // For FolderMenu: the folder's full path.
  std::wstring Folder;
  // "/menu" was given a path that is no existing folder: the path as given.
  std::wstring NotAFolder;
};

// The words after the program's name, split as the platform splits them
// (CommandLineToArgvW).
std::vector<std::wstring> ArgumentsOf(const wchar_t* commandLine);

// The request of the arguments: none for none, a command for one known switch
// (its case ignored), FolderMenu for "/menu" and the path of an existing
// folder (made full against the current directory; %VARIABLES% are left as
// they are, the shell has expanded them), not understood for anything else:
// an unknown switch, a switch followed by more words, a path that is no
// folder, or a word that is no switch.
CommandLineRequest ParseArguments(const std::vector<std::wstring>& arguments);

// The full path of path (made full against the current directory) when it
// names an existing folder and fits the platform's longest path; none else.
std::optional<std::wstring> ExistingFolder(const std::wstring& path);

// The report for a command line that is not understood, naming a path that
// is no folder and listing the switches.
std::wstring CommandLineHelpText(const std::vector<std::wstring>& arguments,
                                 const CommandLineRequest& request = {});

} // namespace trelvix
