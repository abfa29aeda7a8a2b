#pragma once
// MultipartForm: a multipart/form-data body of text fields and files, in the order added.
// The boundary is random and chosen so that it occurs in no part.
//
//   net::MultipartForm form;
//   form.addField("key", key);
//   form.addFile("file", "avatar.png", "application/octet-stream", bytes);
//   request.headers.emplace_back("Content-Type", form.contentType());
//   request.body = form.body();

#include <string>
#include <vector>

namespace net {

class MultipartForm {
 public:
  void addField(std::string name, std::string value);
  void addFile(std::string name, std::string fileName, std::string contentType, std::string bytes);

  // The Content-Type header value and the body; both name the same boundary.
  std::string contentType() const;
  std::string body() const;
  const std::string& boundary() const;

 private:
  struct Part {
    std::string name, fileName, contentType, content;
    bool isFile = false;
  };
  std::vector<Part> parts_;
  mutable std::string boundary_;  // chosen on first use, after the parts are in
};

}  // namespace net
