/*
 * Issues the user-record, profile-edit and upload-token requests through request::send. Each
 * passes its endpoint's parameters and answer shape and moves the caller's handler into the
 * request.
 */
#include "account/UserHandler.h"

#include <nlohmann/json.hpp>

#include "account/AccountRequests.h"

void UserHandler::getUserInfoWithUserId(int userId, request::JsonCallback handler) {
  const account::Logged<request::WholeAnswer> result{};
  // The guard gets the same answer shape the request would use, so an early answer reaches the
  // handler in the same form. When the guard answers, nothing is sent.
  if (request::guardUserId(userId, result, handler)) return;
  request::send(request::Get, "user/info", {{"user_id", userId}}, result, std::move(handler));
}

void UserHandler::postChangeUserInfoWithNickname(const std::string& nickname, const std::string& avatar,
                                                 request::DoneCallback handler) {
  request::send(request::Post, "user/editInfo", {{"nickname", nickname}, {"avatar", avatar}},
                request::SuccessOnly{false}, std::move(handler));
}

void UserHandler::getQiNiuTokenWithHandler(request::JsonCallback handler) {
  request::send(request::Get, "common/qiniu", nlohmann::ordered_json::object(), request::WholeAnswer{},
                std::move(handler));
}
