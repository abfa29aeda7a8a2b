#pragma once
// UploadManager: the object-storage upload client. It puts a local file under a key with an
// upload token, as one multipart POST ("token", "key", "file") to the configured upload URL,
// through the real HTTP session. Progress goes up to 1.0; the completion runs once, on the
// main queue, with the key and the answer's JSON. The token is never logged, nor is the
// error's text, which may be the service's words: a failure's line holds the key and the
// status, and the caller logs `info.error` through the log mask, which the platform is below.
//
//   sdk::UploadOptions options;
//   options.progress = [](const std::string& key, double percent) { ... };
//   sdk::UploadManager::shared().putFile(path, "1700000000000_57", token,
//       [](const sdk::UploadResponseInfo& info, const std::string& key, const nlohmann::json& body) {
//         if (info.isOK()) ...;
//       }, options);
//
// The upload URL: PELORIN_UPLOAD_URL when set, else "uploadUrl" of config/upload.json in the
// bundle's resources (PELORIN_RESOURCES, else the source tree's resources/).

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace sdk {

struct UploadResponseInfo {
  int statusCode = 0;  // the HTTP status; 0 when no answer came (transport error, unreadable file)
  std::string error;   // why it failed, maybe in the service's words (not logged here); empty on success
  bool isOK() const { return statusCode == 200 && error.empty(); }
};

struct UploadOptions {
  // The fraction of the upload sent, rising, on the main queue; 1.0 comes before a success.
  std::function<void(const std::string& key, double percent)> progress;
};

class UploadManager {
 public:
  // `body` is the answer's JSON object, or null when there is none.
  using Completion =
      std::function<void(const UploadResponseInfo& info, const std::string& key, const nlohmann::json& body)>;

  // The client for the configured upload URL, made on first use.
  static UploadManager& shared();
  static std::string configuredUploadUrl();

  explicit UploadManager(std::string uploadUrl) : uploadUrl_(std::move(uploadUrl)) {}

  const std::string& uploadUrl() const { return uploadUrl_; }
  void setUploadUrl(std::string url) { uploadUrl_ = std::move(url); }

  // Reads the file now, so later changes to it do not change this upload. Success is HTTP
  // 200 with a JSON object; another status or answer, a transport error or an unreadable file
  // is a failure.
  void putFile(const std::filesystem::path& path, const std::string& key, const std::string& token,
               Completion completion, UploadOptions options = {});

 private:
  std::string uploadUrl_;
};

}  // namespace sdk
