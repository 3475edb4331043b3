#include "foundation/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "foundation/StringUtils.h"

namespace p2 {

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file " + PathToUtf8(file));
  // One read of the whole file where its size is known; streams (pipes) are read to the end.
  std::string bytes;
  std::error_code error;
  const uintmax_t size = fs::is_regular_file(file, error) ? fs::file_size(file, error) : 0;
  if (!error && size > 0 && size < (uintmax_t{1} << 31)) {
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, static_cast<size_t>(in.gcount()));
  if (in.bad()) throw std::runtime_error("Cannot read file " + PathToUtf8(file));
  return bytes;
}

void WriteFileAtomic(const fs::path& file, std::string_view bytes) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string pattern = PathToUtf8(folder / ("." + PathToUtf8(file.filename()) + ".XXXXXX"));
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("Cannot write file " + PathToUtf8(file) + ": " + std::strerror(errno));
  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw std::runtime_error("Cannot write file " + PathToUtf8(file) + ": " + std::strerror(error));
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(errno);
    done += static_cast<size_t>(n);
  }
  struct stat old {};
  ::fchmod(fd, ::stat(PathToUtf8(file).c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    ::unlink(pattern.c_str());
    throw std::runtime_error("Cannot write file " + PathToUtf8(file) + ": " + std::strerror(errno));
  }
  if (::rename(pattern.c_str(), PathToUtf8(file).c_str()) != 0) {
    const int error = errno;
    ::unlink(pattern.c_str());
    throw std::runtime_error("Cannot write file " + PathToUtf8(file) + ": " + std::strerror(error));
  }
}

void SaveLinesUtf8(const fs::path& file, const std::vector<std::string>& lines, bool withBom) {
  WriteFileAtomic(file, (withBom ? kUtf8Bom : std::string()) + JoinLinesCrLf(lines));
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace p2
