#pragma once
// HKEY_CURRENT_USER (or another predefined key, such as HKEY_LOCAL_MACHINE)
// sent to an empty scratch key for the life of an object, so that tests read
// and write the registry without touching the user's own settings. Use
// ScratchRegistry directly, or derive a fixture from ScratchRegistryTest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace trelvix::test {

class ScratchRegistry {
public:
  explicit ScratchRegistry(HKEY redirected = HKEY_CURRENT_USER) : redirected_(redirected) {
    static int serial = 0;
    path_ = std::wstring(kParent) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial);
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    if (status == ERROR_SUCCESS) status = RegOverridePredefKey(redirected_, key_);
    ok_ = status == ERROR_SUCCESS;
  }
  ~ScratchRegistry() {
    RegOverridePredefKey(redirected_, nullptr);
    if (key_) {
      RegDeleteTreeW(key_, nullptr);
      RegCloseKey(key_);
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kParent); // only once no other scratch key is left
  }
  ScratchRegistry(const ScratchRegistry&) = delete;
  ScratchRegistry& operator=(const ScratchRegistry&) = delete;

  // False when the redirection could not be set up; tests must not go on then.
  bool Ok() const { return ok_; }
  // The scratch key itself (what the redirected key now stands for).
  HKEY Key() const { return key_; }

  // Stores raw data of any type below the redirected HKEY_CURRENT_USER,
  // creating the key as needed.
  static bool SetRaw(const std::wstring& keyPath, const std::wstring& name, DWORD type,
                     const void* data, DWORD bytes) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
      return false;
    LSTATUS status =
        RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
  }
  // A string value; withTerminator decides whether the zero is stored.
  static bool SetString(const std::wstring& keyPath, const std::wstring& name,
                        const std::wstring& text, DWORD type = REG_SZ, bool withTerminator = true) {
    DWORD bytes = static_cast<DWORD>((text.size() + (withTerminator ? 1 : 0)) * sizeof(wchar_t));
    return SetRaw(keyPath, name, type, text.c_str(), bytes);
  }
  static bool SetDword(const std::wstring& keyPath, const std::wstring& name, DWORD value) {
    return SetRaw(keyPath, name, REG_DWORD, &value, sizeof value);
  }

  // A stored value as it is: type and bytes. False when it does not exist.
  static bool GetRaw(const std::wstring& keyPath, const std::wstring& name, DWORD& type,
                     std::vector<BYTE>& data) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
      data.assign(size, 0);
      status = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
      data.resize(size);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
  }
  static bool KeyExists(const std::wstring& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  // A stored string value's text (without its terminating zero), or none when
  // it is absent or not a string.
  static std::optional<std::wstring> GetString(const std::wstring& keyPath,
                                               const std::wstring& name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!GetRaw(keyPath, name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
      return std::nullopt;
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
  }

  // Locks a key (creating it as needed) so that everyone may open it with
  // readAccess at most (0: not at all), as a policy may. False where key
  // security is not enforced.
  static bool LockKey(const std::wstring& keyPath, REGSAM readAccess = 0) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
      return false;
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    alignas(DWORD) BYTE aclBuffer[256];
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION);
    alignas(DWORD) BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof everyone;
    CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sidSize);
    if (readAccess) AddAccessAllowedAce(acl, ACL_REVISION, readAccess, everyone);
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    LSTATUS status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    RegCloseKey(key);
    HKEY probe = nullptr;
    if (status != ERROR_SUCCESS || RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0,
                                                 KEY_ALL_ACCESS, &probe) != ERROR_ACCESS_DENIED) {
      if (probe) RegCloseKey(probe);
      return false;
    }
    return true;
  }
  // Gives a key back to everyone, so that the scratch key can go.
  static void UnlockKey(const std::wstring& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS)
      return;
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    RegCloseKey(key);
  }

  // The bytes of text as the platform stores a REG_SZ: with its terminating zero.
  static std::vector<BYTE> StoredString(const std::wstring& text) {
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(bytes.data(), text.c_str(), text.size() * sizeof(wchar_t));
    return bytes;
  }

private:
  static constexpr wchar_t kParent[] = L"Software\\Trelvix-UnitTests";
  HKEY redirected_;
  std::wstring path_;
  HKEY key_ = nullptr;
  bool ok_ = false;
};

// A fixture whose tests run with HKEY_CURRENT_USER redirected.
class ScratchRegistryTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(scratch_.Ok()) << "cannot redirect HKEY_CURRENT_USER"; }
  ScratchRegistry scratch_;
};

} // namespace trelvix::test
