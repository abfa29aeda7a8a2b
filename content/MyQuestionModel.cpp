/*
 * Builds one question record from a server JSON object, reading each key through BaseModel's field
 * and conversion helpers; the key strings must match the server's, and "id" lands in quesId.
 */
#include "content/MyQuestionModel.h"

#include <nlohmann/json.hpp>

MyQuestionModel::MyQuestionModel(const nlohmann::json& dic)
    : quesId(toInt(field(dic, "id"))),
      userId(toInt(field(dic, "userId"))),
      shopId(toInt(field(dic, "shopId"))),
      dynamicId(toInt(field(dic, "dynamicId"))),
      title(toString(field(dic, "title"))),
      media(toTextArray(field(dic, "media"))),
      ask(toString(field(dic, "ask"))),
      answer(toString(field(dic, "answer"))),
      createdTime(toInt(field(dic, "createdTime"))),
      replyTime(toInt(field(dic, "replyTime"))),
      avatar(toString(field(dic, "avatar"))),
      headImg(toString(field(dic, "headImg"))),
      shopName(toString(field(dic, "shopName"))),
      nickname(toString(field(dic, "nickname"))),
      dynamicIsDel(toInt(field(dic, "dynamicIsDel"))) {}
