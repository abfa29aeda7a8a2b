#include "platform/sdk/UploadManager.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/net/HttpSession.h"
#include "platform/net/MultipartForm.h"

namespace sdk {

namespace {

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::filesystem::path resourcesDirectory() {
  if (const char* dir = environment("PELORIN_RESOURCES")) return dir;
  return PELORIN_RESOURCES_DIR;
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The answer's JSON object; anything else, nesting too deep or more values than any real
// answer holds included, is no body.
nlohmann::json jsonObject(const std::string& body) {
  auto json = base::parseAnswer(body);
  return json && json->is_object() ? std::move(*json) : nlohmann::json();
}

struct Upload {
  std::string key;
  UploadManager::Completion completion;
  UploadOptions options;
  double reported = -1;

  void progress(double percent) {
    if (percent <= reported) return;
    reported = percent;
    if (options.progress) options.progress(key, percent);
  }
};

}  // namespace

UploadManager& UploadManager::shared() {
  static UploadManager manager(configuredUploadUrl());
  return manager;
}

std::string UploadManager::configuredUploadUrl() {
  if (const char* url = environment("PELORIN_UPLOAD_URL")) return url;
  const auto file = resourcesDirectory() / "config" / "upload.json";
  std::ifstream in(file);
  auto json = in ? nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false) : nlohmann::json();
  if (json.is_object()) {
    if (auto it = json.find("uploadUrl"); it != json.end() && it->is_string()) return it->get<std::string>();
  }
  base::log("upload: no upload URL in %s (set PELORIN_UPLOAD_URL)", file.c_str());
  return {};
}

void UploadManager::putFile(const std::filesystem::path& path, const std::string& key, const std::string& token,
                            Completion completion, UploadOptions options) {
  auto upload = std::make_shared<Upload>(Upload{key, std::move(completion), std::move(options)});
  auto bytes = readWhole(path);
  if (!bytes) {
    base::log("upload %s: cannot read the file", key.c_str());
    base::MainQueue::shared().post([upload] {
      if (upload->completion) upload->completion({0, "cannot read the file"}, upload->key, nlohmann::json());
    });
    return;
  }

  net::MultipartForm form;
  form.addField("token", token);
  form.addField("key", key);
  form.addFile("file", key, "application/octet-stream", std::move(*bytes));

  net::HttpRequest request;
  request.method = "POST";
  request.url = uploadUrl_;
  request.headers.emplace_back("Content-Type", form.contentType());
  request.body = form.body();
  request.handlesCookies = false;  // the app's cookies are not the storage service's business
  request.redirects = net::RedirectPolicy::SameOrigin;  // the body carries the upload token
  request.uploadProgress = [upload](std::int64_t sent, std::int64_t total) {
    if (total > 0) upload->progress(static_cast<double>(sent) / static_cast<double>(total));
  };
  net::HttpSession::shared().send(std::move(request), [upload](net::HttpResult result) {
    UploadResponseInfo info;
    nlohmann::json body;
    if (result.response) {
      info.statusCode = result.response->status;
      body = jsonObject(result.response->body);
    }
    if (result.error) {
      info.error = result.error->description;
    } else if (info.statusCode != 200) {
      const bool explained = body.is_object() && body.contains("error") && body["error"].is_string();
      info.error = explained ? body["error"].get<std::string>() : "status " + std::to_string(info.statusCode);
    } else if (!body.is_object()) {
      // The service answers a stored file with its JSON; a page from a proxy or a cut
      // answer says nothing about the file.
      info.error = "no JSON answer";
    }
    if (info.isOK()) {
      upload->progress(1.0);
      base::log("upload %s: done", upload->key.c_str());
    } else {
      // The error may be the service's words, the token quoted among them; only the caller
      // can reach the log mask, so it logs them.
      base::log("upload %s: failed (status %d)", upload->key.c_str(), info.statusCode);
    }
    if (upload->completion) upload->completion(info, upload->key, body);
  });
}

}  // namespace sdk
