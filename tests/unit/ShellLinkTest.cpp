/*
 * Checks ShortcutReader against shortcut files in a scratch folder and against a fake link object.
 * The first test sends good, broken and missing files through one reader, to show that nothing
 * carries over between reads. The second has the reader obtain its link object from
 * MakeLinkWithoutFile and follows the reference count to see that what was taken is given back.
 */
#include "ui/system/ShellLink.h"
#include "ScratchDesktop.h"
#include "ShortcutFile.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::SaveShortcut;
using test::ScratchDesktop;

// A shortcut object that offers no file interface, counting its references.
class LinkWithoutFile final : public IShellLinkW {
public:
  // The object lives on the test's stack, so Release only counts and never deletes; the test reads
  // the balance here.
  LONG References = 0;

  // A query for anything but IUnknown or IShellLinkW, such as IPersistFile, fails and leaves the
  // out pointer null. A successful one takes a reference that the caller must release.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IShellLinkW) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
  ULONG STDMETHODCALLTYPE Release() override { return --References; }
  // From here on the methods only make the class concrete: they refuse the call and leave their
  // out parameters untouched.
  HRESULT STDMETHODCALLTYPE GetPath(LPWSTR, int, WIN32_FIND_DATAW*, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHotkey(WORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetHotkey(WORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetShowCmd(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetShowCmd(int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR, int, int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetRelativePath(LPCWSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR) override { return E_NOTIMPL; }
};

// The factory has no parameter for context, so the object reaches it through this pointer, which
// must be set before a reader can call it.
LinkWithoutFile* linkToMake = nullptr;
HRESULT MakeLinkWithoutFile(IShellLinkW** link) {
  // This reference passes to the caller, which has to release it.
  linkToMake->AddRef();
  *link = linkToMake;
  return S_OK;
}

TEST(ShortcutReader, OneReaderReadsEachShortcutAsItIs) {
  ScratchDesktop folder;
  ASSERT_TRUE(folder.Ok());
  const std::wstring dir = folder.Directory();
  ASSERT_TRUE(folder.AddFile(L"Target.txt"));
  // The name ends in .lnk and the file exists, so the read can fail only over its content.
  ASSERT_TRUE(folder.AddFile(L"Not a shortcut.lnk", FILE_ATTRIBUTE_NORMAL, "no link in here"));
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(SaveShortcut(dir + L"With icon.lnk", dir + L"Target.txt",
                           L"%SystemRoot%\\system32\\shell32.dll", 3));
  ASSERT_TRUE(SaveShortcut(dir + L"Plain.lnk", std::wstring(system) + L"\\notepad.exe"));

  ShortcutReader reader;
  // Read in a row, none keeps anything of the one before.
  std::optional<ShortcutInfo> withIcon = reader.Read(dir + L"With icon.lnk");
  ASSERT_TRUE(withIcon);
  EXPECT_EQ(withIcon->Target, dir + L"Target.txt");
  wchar_t windows[MAX_PATH] = {};
  GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH);
  // The icon path was saved with %SystemRoot% in it and must come back expanded.
  EXPECT_EQ(withIcon->IconFile, std::wstring(windows) + L"\\system32\\shell32.dll");
  EXPECT_EQ(withIcon->IconIndex, 3);

  EXPECT_FALSE(reader.Read(dir + L"Not a shortcut.lnk"));
  EXPECT_FALSE(reader.Read(dir + L"Missing.lnk"));

  std::optional<ShortcutInfo> plain = reader.Read(dir + L"Plain.lnk");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Target, std::wstring(system) + L"\\notepad.exe");
  // The icon file and index 3 of the first shortcut would show up here if the reader kept them.
  EXPECT_EQ(plain->IconFile, L"");
  EXPECT_EQ(plain->IconIndex, 0);

  // A good read after two failed ones shows that a failure does not spoil the reader.
  withIcon = reader.Read(dir + L"With icon.lnk");
  ASSERT_TRUE(withIcon);
  EXPECT_EQ(withIcon->IconIndex, 3);
}

TEST(ShortcutReader, AShortcutObjectWithoutAFileInterfaceIsLetGoAndNeverCalled) {
  // Declared outside the block so that it outlives the reader, whose destructor may still release
  // references.
  LinkWithoutFile link;
  linkToMake = &link;
  {
    ShortcutReader reader(&MakeLinkWithoutFile);
    EXPECT_FALSE(reader.Read(L"C:\\Missing.lnk"));
    // The reader is still alive, so the reference must have been given back by now rather than in
    // its destructor.
    EXPECT_EQ(link.References, 0);
    // Nothing is left to call through on the next read.
    EXPECT_FALSE(reader.Read(L"C:\\Missing.lnk"));
  }
  // A second release in the destructor would bring the count to -1.
  EXPECT_EQ(link.References, 0);
}

} // namespace
} // namespace trelvix
