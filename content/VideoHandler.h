#pragma once
// VideoHandler: one page of the platform's trend videos; no signed-in user needed.

#include "content/VideoModel.h"
#include "core/net/RequestHandler.h"

class VideoHandler : public RequestHandler<VideoHandler> {
 public:
  // GET "dynamic/videoList": the records of the array under "data" (no array is an empty
  // page); an empty list on failure.
  void getvideoListWithPage(int page, int limit, request::RecordsCallback<VideoModel> handler);
};
