// Prints what Windows itself reads from a program file: its version resource,
// the kind of binary, and the application manifest as the activation-context
// API understands it, so end-to-end tests can check a built or installed .exe.
//
//   exeinfo PROGRAM.exe
//
// One "key<TAB>value" line per fact, in UTF-8:
//   binary        i686 | x86_64 | other
//   version       the fixed file version, a.b.c.d
//   FileVersion, ProductVersion, ProductName, CompanyName, FileDescription
//                 the strings of the first translation
//   runlevel      asInvoker | highestAvailable | requireAdministrator | unspecified
//   uiAccess      0 | 1
//   supportedOS   {GUID} of each supported system, in manifest order
//   dpiAware      the setting's text (empty when the manifest does not set it)
//   dpiAwareness  the newer setting's text (empty when not set)
//   longPathAware the setting's text (empty when not set)
//   assembly      the identity of each assembly the manifest depends on
// Exit code: 0 when the program file could be read, 1 otherwise, 2 bad usage.
#include "WriteUtf8.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void Print(const std::wstring& key, const std::wstring& value) {
  WriteUtf8(key + L'\t' + value + L'\n');
}

std::wstring GuidText(const GUID& id) {
  wchar_t buffer[64] = {};
  swprintf(buffer, std::size(buffer), L"{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
           static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
           id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return buffer;
}

// IMAGE_FILE_HEADER.Machine, read from the file: GetBinaryTypeW only knows
// 64-bit programs on a 64-bit system.
void PrintBinary(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  IMAGE_DOS_HEADER dos{};
  IMAGE_FILE_HEADER header{};
  DWORD signature = 0, read = 0;
  bool ok = ReadFile(file, &dos, sizeof dos, &read, nullptr) && read == sizeof dos &&
            dos.e_magic == IMAGE_DOS_SIGNATURE &&
            SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
            ReadFile(file, &signature, sizeof signature, &read, nullptr) &&
            signature == IMAGE_NT_SIGNATURE &&
            ReadFile(file, &header, sizeof header, &read, nullptr) && read == sizeof header;
  CloseHandle(file);
  if (!ok) return;
  switch (header.Machine) {
  case IMAGE_FILE_MACHINE_I386:
    Print(L"binary", L"i686");
    break;
  case IMAGE_FILE_MACHINE_AMD64:
    Print(L"binary", L"x86_64");
    break;
  default:
    Print(L"binary", L"other");
  }
}

void PrintVersion(const std::wstring& path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    Print(L"version", std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L'.' +
                          std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L'.' +
                          std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L'.' +
                          std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
  }
  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation))
    return;
  wchar_t block[64] = {};
  swprintf(block, std::size(block), L"\\StringFileInfo\\%04x%04x\\", translation->language,
           translation->codePage);
  for (const wchar_t* name :
       {L"FileVersion", L"ProductVersion", L"ProductName", L"CompanyName", L"FileDescription"}) {
    wchar_t* text = nullptr;
    if (VerQueryValueW(data.data(), (std::wstring(block) + name).c_str(),
                       reinterpret_cast<void**>(&text), &length) &&
        text)
      Print(name, text);
  }
}

// QueryActCtxW into storage of the size it asks for; the answer as an Info,
// or null when there is none or it is too short.
template <class Info>
const Info* QueryContext(HANDLE context, ULONG infoClass, std::vector<BYTE>& storage,
                         DWORD index = 0) {
  SIZE_T needed = 0;
  void* subject = infoClass == AssemblyDetailedInformationInActivationContext ? &index : nullptr;
  QueryActCtxW(0, context, subject, infoClass, nullptr, 0, &needed);
  storage.assign(needed, 0);
  if (needed < sizeof(Info) ||
      !QueryActCtxW(0, context, subject, infoClass, storage.data(), needed, &needed))
    return nullptr;
  return reinterpret_cast<const Info*>(storage.data());
}

void PrintRunLevel(HANDLE context) {
  std::vector<BYTE> storage;
  const auto* info = QueryContext<ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION>(
      context, RunlevelInformationInActivationContext, storage);
  if (!info) return;
  const wchar_t* level = L"unspecified";
  switch (info->RunLevel) {
  case ACTCTX_RUN_LEVEL_AS_INVOKER:
    level = L"asInvoker";
    break;
  case ACTCTX_RUN_LEVEL_HIGHEST_AVAILABLE:
    level = L"highestAvailable";
    break;
  case ACTCTX_RUN_LEVEL_REQUIRE_ADMIN:
    level = L"requireAdministrator";
    break;
  default:
    break;
  }
  Print(L"runlevel", level);
  Print(L"uiAccess", info->UiAccess ? L"1" : L"0");
}

void PrintSupportedOs(HANDLE context) {
  std::vector<BYTE> buffer;
  const auto* counted =
      QueryContext<DWORD>(context, CompatibilityInformationInActivationContext, buffer);
  const DWORD count = counted ? *counted : 0;
  if (count == 0) return;
  // Newer systems add a 64-bit "maximum version tested" to each element, which
  // moves the array and widens its elements; the Id and Type stay in front.
  size_t first = sizeof(DWORD), stride = sizeof(COMPATIBILITY_CONTEXT_ELEMENT);
  if (buffer.size() == 2 * sizeof(DWORD) + count * 32) {
    first = 2 * sizeof(DWORD);
    stride = 32;
  } else if (buffer.size() < first + count * stride) {
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    COMPATIBILITY_CONTEXT_ELEMENT element{};
    memcpy(&element, buffer.data() + first + i * stride, sizeof element);
    if (element.Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
      Print(L"supportedOS", GuidText(element.Id));
  }
}

// One windowsSettings value; settingsNamespace null means the 2005 one.
void PrintSetting(HANDLE context, const wchar_t* settingsNamespace, const wchar_t* name) {
  wchar_t value[128] = {};
  SIZE_T written = 0;
  if (QueryActCtxSettingsW(0, context, settingsNamespace, name, value, std::size(value), &written))
    Print(name, value);
  else
    Print(name, L"");
}

void PrintWindowsSettings(HANDLE context) {
  constexpr wchar_t k2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
  PrintSetting(context, nullptr, L"dpiAware");
  PrintSetting(context, k2016, L"dpiAwareness");
  PrintSetting(context, k2016, L"longPathAware");
}

void PrintAssemblies(HANDLE context) {
  std::vector<BYTE> detail, storage;
  const auto* info = QueryContext<ACTIVATION_CONTEXT_DETAILED_INFORMATION>(
      context, ActivationContextDetailedInformation, detail);
  if (!info) return;
  // Assembly 1 is the program itself.
  for (DWORD index = 2; index <= info->ulAssemblyCount; ++index) {
    const auto* assembly = QueryContext<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION>(
        context, AssemblyDetailedInformationInActivationContext, storage, index);
    if (assembly && assembly->lpAssemblyEncodedAssemblyIdentity)
      Print(L"assembly", assembly->lpAssemblyEncodedAssemblyIdentity);
  }
}

void PrintManifest(const std::wstring& path) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1); // CREATEPROCESS_MANIFEST_RESOURCE_ID
  HANDLE context = CreateActCtxW(&request);
  if (context == INVALID_HANDLE_VALUE) return;
  PrintRunLevel(context);
  PrintSupportedOs(context);
  PrintWindowsSettings(context);
  PrintAssemblies(context);
  ReleaseActCtx(context);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    WriteUtf8(L"usage: exeinfo PROGRAM.exe\n");
    return 2;
  }
  const std::wstring path = argv[1];
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return 1;
  PrintBinary(path);
  PrintVersion(path);
  PrintManifest(path);
  return 0;
}
