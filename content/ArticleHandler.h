#pragma once
// ArticleHandler: one page of the platform's articles.

#include "content/ArticleModel.h"
#include "core/net/RequestHandler.h"

class ArticleHandler : public RequestHandler<ArticleHandler> {
 public:
  // GET "dynamic/articleList": the records of the array under "data" (elements that are not
  // objects skipped; no array is an empty page); an empty list on failure.
  void getArticleListWithPage(int page, int limit, request::RecordsCallback<ArticleModel> handler);
};
