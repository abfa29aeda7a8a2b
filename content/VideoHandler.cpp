/*
 * Sends a GET for one page with page and limit as parameters and hands the handler the VideoModel
 * records decoded from the "data" array.
 */
#include "content/VideoHandler.h"

#include <nlohmann/json.hpp>

void VideoHandler::getvideoListWithPage(int page, int limit, request::RecordsCallback<VideoModel> handler) {
  request::send(request::Get, "dynamic/videoList", {{"page", page}, {"limit", limit}},
                request::Logged<request::RecordsUnder<VideoModel>>{{"data"}}, std::move(handler));
}
