#include "ui/system/ShellPath.h"
#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

// A folder in the temporary folder, nested until its path is longer than
// MAX_PATH, with one file at its bottom; removed again at the end.
class DeepFolder {
public:
  DeepFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder =
        std::wstring(temp) + L"TrelvixShellPath" + std::to_wstring(GetCurrentProcessId());
    while (folder.size() <= MAX_PATH + 20) {
      if (!CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) return;
      folders_.push_back(folder);
      folder += L"\\" + std::wstring(50, L'n') + L" folder";
    }
    file_ = folders_.back() + L"\\The deep file with a long name.txt";
    HANDLE file = CreateFileW((L"\\\\?\\" + file_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      file_.clear();
    else
      CloseHandle(file);
  }
  ~DeepFolder() {
    if (!file_.empty()) DeleteFileW((L"\\\\?\\" + file_).c_str());
    // Deepest first, because RemoveDirectoryW removes only empty folders; the file has to go
    // before them.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
      RemoveDirectoryW((L"\\\\?\\" + *folder).c_str());
  }
  bool Ok() const { return !file_.empty(); }
  const std::wstring& File() const { return file_; }
  // Call only after Ok has returned true: if not even the first folder was made, the list is empty
  // and back() is undefined.
  std::wstring Folder() const { return folders_.back() + L"\\"; }

private:
  std::vector<std::wstring> folders_;
  std::wstring file_;
};

TEST(ShellPath, PathsThatFitAreGivenAsTheyStand) {
  // The last path has 3 + 255 = 258 characters.
  const std::wstring cases[] = {
      L"",
      L"C:\\Users\\Someone\\Desktop\\Notes.txt",
      L"notepad.exe",
      L"C:\\A folder that does not exist\\file.txt",
      L"\\\\server\\share\\file.txt",
      L"C:\\" + std::wstring(MAX_PATH - 5, L'x'), // exactly at the limit
  };
  for (const std::wstring& path : cases) {
    SCOPED_TRACE(testing::Message() << path.size() << " characters");
    EXPECT_EQ(ShellPath(path), path);
  }
}

TEST(ShellPath, AnExistingLongPathGetsAShortFormThatNamesTheSameFile) {
  DeepFolder deep;
  ASSERT_TRUE(deep.Ok());
  ASSERT_GT(deep.File().size(), static_cast<size_t>(MAX_PATH));
  for (const std::wstring& path : {deep.File(), deep.Folder()}) {
    SCOPED_TRACE(path);
    const std::wstring shell = ShellPath(path);
    EXPECT_LT(shell.size(), static_cast<size_t>(MAX_PATH - 1));
    // Expanding the short form must give back the exact path, including the folder's trailing
    // backslash.
    EXPECT_EQ(test::LongPathName(shell), path);
    EXPECT_NE(GetFileAttributesW(shell.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

// Without a short form (a file gone, or a volume that makes none) the path
// could only be refused as it stands; its extended-length form is the one
// the platform may still take, and the shell's refusal names the reason.
TEST(ShellPath, ALongPathWithoutAShortFormIsGivenInItsExtendedLengthForm) {
  DeepFolder deep;
  ASSERT_TRUE(deep.Ok());
  const std::wstring missing = deep.Folder() + L"Gone since the menu was built.txt";
  EXPECT_EQ(ShellPath(missing), L"\\\\?\\" + missing);
}

// The file functions take a path past MAX_PATH only in its extended-length
// form (unless the system and the program opt in to long paths); that form
// must name what the plain path names.
TEST(ShellPath, LongPathsGetTheExtendedLengthFormThatNamesTheSameFile) {
  std::wstring deep; // folders, each after a backslash, past MAX_PATH in all
  while (deep.size() < MAX_PATH) deep += L"\\" + std::wstring(40, L'd');
  const std::wstring fits = L"C:\\" + std::wstring(MAX_PATH - 16, L'x'); // 247 characters
  struct Case {
    std::wstring Path, Expected;
  };
  const Case cases[] = {
      {L"", L""},
      {L"C:\\Users\\Someone\\Desktop\\*.*", L"C:\\Users\\Someone\\Desktop\\*.*"},
      {fits, fits},
      {fits + L"y", L"\\\\?\\" + fits + L"y"},
      {L"C:" + deep + L"\\*.*", L"\\\\?\\C:" + deep + L"\\*.*"},
      {L"\\\\server\\share" + deep + L"\\", L"\\\\?\\UNC\\server\\share" + deep + L"\\"},
      {L"\\\\?\\C:" + deep, L"\\\\?\\C:" + deep},
      {L"\\\\?\\UNC\\server\\share" + deep, L"\\\\?\\UNC\\server\\share" + deep},
      {L"\\\\.\\C:" + deep, L"\\\\.\\C:" + deep},
      // The extended-length form takes every character as it is: "/", "." and
      // ".." are resolved first.
      {L"C:/Projects" + deep + L"/src/*.*", L"\\\\?\\C:\\Projects" + deep + L"\\src\\*.*"},
      {L"C:\\Projects\\.\\old\\.." + deep, L"\\\\?\\C:\\Projects" + deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Path.size() << " characters: " << c.Path.substr(0, 20));
    EXPECT_EQ(ExtendedLengthPath(c.Path), c.Expected);
  }
}

} // namespace
} // namespace trelvix
