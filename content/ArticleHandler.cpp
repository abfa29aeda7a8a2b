/*
 * Fetches a page of articles, passing page and limit as parameters, and reads the reply with
 * request::Logged around RecordsUnder for "data".
 */
#include "content/ArticleHandler.h"

#include <nlohmann/json.hpp>

void ArticleHandler::getArticleListWithPage(int page, int limit, request::RecordsCallback<ArticleModel> handler) {
  request::send(request::Get, "dynamic/articleList", {{"page", page}, {"limit", limit}},
                request::Logged<request::RecordsUnder<ArticleModel>>{{"data"}}, std::move(handler));
}
