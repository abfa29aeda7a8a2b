#pragma once
// Checks shared by the request tables of the app's handlers.
//
//   const std::size_t before = server_.requests().size();
//   ... run the call ...
//   testsupport::expectSentOnce(server_, before, "GET", "/v1/shop/info", "id=12");

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/FakeHttpServer.h"

namespace testsupport {

// Exactly one request went out since `before`, with that method, path and fields: the query of
// a GET ("(none)" without one), the body of anything else.
inline void expectSentOnce(const FakeHttpServer& server, std::size_t before, const std::string& method,
                           const std::string& path, const std::string& fields) {
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), before + 1);
  const auto& sent = requests.back();
  EXPECT_EQ(sent.method, method);
  EXPECT_EQ(sent.path, path);
  EXPECT_EQ(method == "GET" ? sent.query.value_or("(none)") : sent.body, fields);
}

}  // namespace testsupport
