#include <windows.h>
// windows.h first: the native API's header builds on it.
#include <winternl.h>

#include "files/file_identity.h"
#include "files/long_path_win32.h"

namespace kavu {

namespace {

std::optional<FileIdentity> IdentityOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// The file's number on its volume (the index GetFileInformationByHandle gives), without the
// volume's serial number; nothing when the system does not say.
std::optional<uint64_t> FileNumberOfHandle(HANDLE file) {
  IO_STATUS_BLOCK status{};
  FILE_INTERNAL_INFORMATION internal{};
  if (!NT_SUCCESS(::NtQueryInformationFile(file, &status, &internal, sizeof internal,
                                           FileInternalInformation)))
    return std::nullopt;
  return static_cast<uint64_t>(internal.IndexNumber.QuadPart);
}

// No access asked for: the identity of a file that is open elsewhere, or a folder.
HANDLE OpenForIdentity(const std::string& path) {
  return ::CreateFileW(Win32FilePath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  HANDLE file = OpenForIdentity(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityOfHandle(file);
  ::CloseHandle(file);
  return identity;
}

std::optional<bool> IsFile(const std::string& path, const FileIdentity& id) {
  HANDLE file = OpenForIdentity(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<uint64_t> number = FileNumberOfHandle(file);
  std::optional<bool> same;
  if (number && *number != id.number) {
    same = false;
  } else {
    const std::optional<FileIdentity> identity = IdentityOfHandle(file);
    if (identity) same = *identity == id;
  }
  ::CloseHandle(file);
  return same;
}

std::optional<FileIdentity> StandardOutputIdentity() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == INVALID_HANDLE_VALUE || out == nullptr || ::GetFileType(out) != FILE_TYPE_DISK)
    return std::nullopt;
  return IdentityOfHandle(out);
}

}  // namespace kavu
