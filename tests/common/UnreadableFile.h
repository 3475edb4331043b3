#pragma once
// A file made unreadable while this lives, as the tools meet one: a folder
// in its place, or no read permission (which binds only a thread that is
// unprivileged, see TUnprivileged). The file comes back as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace p2test {

enum class TUnreadable { Folder, NoPermission };

inline const char* UnreadableName(TUnreadable how) { return how == TUnreadable::Folder ? "Folder" : "NoPermission"; }

class TUnreadableFile {
 public:
  // `away` is where the file waits while a folder stands in its place.
  TUnreadableFile(std::filesystem::path file, TUnreadable how, std::filesystem::path away)
      : file_(std::move(file)), how_(how), away_(std::move(away)) {
    if (how_ == TUnreadable::Folder) {
      std::filesystem::rename(file_, away_);
      std::filesystem::create_directory(file_);
    } else {
      std::filesystem::permissions(file_, std::filesystem::perms::none);
    }
  }
  ~TUnreadableFile() { Restore(); }
  TUnreadableFile(const TUnreadableFile&) = delete;
  TUnreadableFile& operator=(const TUnreadableFile&) = delete;

  // What the system says when the file is read.
  std::string Reason() const { return how_ == TUnreadable::Folder ? "Is a directory" : "Permission denied"; }

  // The file as it was; the folder in its place was left alone until now.
  void Restore() {
    if (restored_) return;
    restored_ = true;
    std::error_code error;
    if (how_ == TUnreadable::Folder) {
      EXPECT_TRUE(std::filesystem::is_directory(file_)) << file_;
      std::filesystem::remove(file_, error);
      std::filesystem::rename(away_, file_, error);
    } else {
      std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   error);
    }
    EXPECT_FALSE(error) << file_ << ": " << error.message();
  }

 private:
  std::filesystem::path file_;
  TUnreadable how_;
  std::filesystem::path away_;
  bool restored_ = false;
};

}  // namespace p2test
