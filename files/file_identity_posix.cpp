/*
 * Identifies files by the device and inode numbers in their stat record. The queries by path and
 * the one for standard output build a FileIdentity the same way, so their results can be compared.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_identity.h"
#include "files/long_path_posix.h"

namespace kavu {

namespace {

FileIdentity IdentityFrom(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (StatAnyLength(path, st) != 0) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<bool> IsFile(const std::string& path, const FileIdentity& id) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  // Nothing, not false: false would say that a different file is there.
  if (!identity) return std::nullopt;
  return *identity == id;
}

std::optional<FileIdentity> StandardOutputIdentity() {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityFrom(st);
}

}  // namespace kavu
