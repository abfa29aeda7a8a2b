/*
 * Builds a multipart/form-data body from fields and files, kept in the order they are added. Each
 * add drops the cached boundary, and the next boundary() call draws a new one, so contentType()
 * and body() agree only when no part is added between them.
 */
#include "platform/net/MultipartForm.h"

#include <random>

namespace net {

namespace {

// Quotes and line ends in a name would end the header early; they go percent-escaped,
// as browsers send them.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string randomBoundary() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device device;
  // kChars holds 62 characters plus its terminating NUL, so the last index is sizeof minus 2,
  // which keeps the NUL out.
  std::uniform_int_distribution<int> pick(0, sizeof kChars - 2);
  std::string out = "----PelorinFormBoundary";
  for (int i = 0; i < 24; ++i) out += kChars[pick(device)];
  return out;
}

}  // namespace

void MultipartForm::addField(std::string name, std::string value) {
  parts_.push_back({std::move(name), {}, {}, std::move(value), false});
  boundary_.clear();
}

void MultipartForm::addFile(std::string name, std::string fileName, std::string contentType, std::string bytes) {
  parts_.push_back({std::move(name), std::move(fileName), std::move(contentType), std::move(bytes), true});
  boundary_.clear();
}

// Caches into boundary_ from a const method, so repeated calls return the same text until the next
// add.
const std::string& MultipartForm::boundary() const {
  if (boundary_.empty()) {
    for (;;) {
      boundary_ = randomBoundary();
      bool clash = false;
      // Only part contents are checked. A boundary found inside any of them is drawn again.
      for (const auto& part : parts_) clash = clash || part.content.find(boundary_) != std::string::npos;
      if (!clash) break;
    }
  }
  return boundary_;
}

std::string MultipartForm::contentType() const { return "multipart/form-data; boundary=" + boundary(); }

std::string MultipartForm::body() const {
  const std::string delimiter = "--" + boundary();
  std::string out;
  for (const auto& part : parts_) {
    out += delimiter + "\r\nContent-Disposition: form-data; name=" + quoted(part.name);
    if (part.isFile) out += "; filename=" + quoted(part.fileName);
    out += "\r\n";
    if (part.isFile) out += "Content-Type: " + (part.contentType.empty() ? "application/octet-stream" : part.contentType) + "\r\n";
    out += "\r\n" + part.content + "\r\n";
  }
  // The closing delimiter ends with "--" after the last part.
  out += delimiter + "--\r\n";
  return out;
}

}  // namespace net
